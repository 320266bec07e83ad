#include "AppStartup.h"

#include "AppFonts.h"
#include "ErrorGuard.h"
#include "SpanishLanguage.h"
#include "uFrmLogin.h"
#include "uFrmMain.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScreen>

#include <memory>
#include <stdexcept>

namespace {

// No application display name is set: the platform would append it to the title of every
// window and box (" — " and the name), and each must show exactly its own title.
void PrepareApplication() {
    SpanishLanguage::install();
    AppFonts::install();
    // The data module shows the busy pointer through this while a statement runs.
    BusyIndicator::Install([](bool ABusy) {
        if (ABusy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

// An error while creating the data module is shown and start-up goes on to the sign-in with
// whatever the module reached: the dialog then reports the missing connection itself.
std::unique_ptr<TdmMain> CreateDataModule(const DataModuleEnvironment& AEnvironment) {
    auto dataModule = std::make_unique<TdmMain>(AEnvironment);
    dmMain = dataModule.get();
    if (!dataModule->CreationError().isEmpty())
        ErrorGuard::report(nullptr, std::make_exception_ptr(std::runtime_error(
                                        dataModule->CreationError().toStdString())));
    return dataModule;
}

bool SignIn() {
    TfrmLogin login;
    return login.exec() == QDialog::Accepted;
}

// Maximized, and centred on its screen at the designed size once the user restores it.
void ShowMainWindow(TfrmMain& AWindow) {
    if (const QScreen* screen = AWindow.screen()) {
        QRect placed = AWindow.geometry();
        placed.moveCenter(screen->availableGeometry().center());
        AWindow.setGeometry(placed);
    }
    AWindow.showMaximized();
}

} // namespace

int RunWorkstation(const DataModuleEnvironment& AEnvironment) {
    PrepareApplication();
    const std::unique_ptr<TdmMain> dataModule = CreateDataModule(AEnvironment);
    const auto forget = qScopeGuard([] { dmMain = nullptr; });
    int exitCode = 0;
    ErrorGuard::run(nullptr, [&] {
        if (!SignIn())
            return;
        TfrmMain frmMain;
        ShowMainWindow(frmMain);
        exitCode = QApplication::exec();
    });
    return exitCode;
}
