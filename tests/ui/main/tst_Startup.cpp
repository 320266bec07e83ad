// The program's start: the main window exists only after a successful sign-in, opens
// maximized and ends the program when closed; giving up the sign-in ends the program without
// it; an error while the data module is made is shown and the sign-in still follows.

#include "ApplicationTitle.h"
#include "AppStartup.h"
#include "MessageBoxes.h"
#include "ModalAnswer.h"
#include "Workstation.h"
#include "uFrmConfigDB.h"
#include "uFrmLogin.h"
#include "uFrmMain.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool MainWindowExists() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmMain*>(window))
            return true;
    return false;
}

} // namespace

class tst_Startup : public QObject {
    Q_OBJECT

private slots:
    void signInOpensMainWindowUntilClosed();
    void givingUpSignInEndsWithoutMainWindow();
    void creationErrorShownThenSignIn();
};

void tst_Startup::signInOpensMainWindowUntilClosed() {
    Workstation ws;
    bool mainWindowBeforeSignIn = true;
    SignInAtNextLogin(7, [&](TfrmLogin* ALogin) {
        mainWindowBeforeSignIn = MainWindowExists() || ALogin->parentWidget();
    });
    bool maximized = false;
    QString header;
    WhenMainWindowShown([&](TfrmMain* AWindow) {
        maximized = AWindow->isMaximized();
        header = AWindow->findChild<QLabel*>(QStringLiteral("lblDoctorInfo"))->text();
        AWindow->close();
    });

    QCOMPARE(RunWorkstation(ws.Environment()), 0);

    QVERIFY(!mainWindowBeforeSignIn);
    QVERIFY(maximized);
    QVERIFY2(header.startsWith(QStringLiteral("Facultativo Activo: DRA. ANA PÉREZ GIL (")),
             qPrintable(header));
    // The toolkit's own texts are Spanish from the start.
    QCOMPARE(QLocale().name(), QString("es_ES"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QString("Aceptar"));
    QVERIFY(!MainWindowExists());
    QCOMPARE(dmMain, nullptr);
}

void tst_Startup::givingUpSignInEndsWithoutMainWindow() {
    Workstation ws;
    LeaveNextLogin();
    QCOMPARE(RunWorkstation(ws.Environment()), 0);
    QVERIFY(!MainWindowExists());
    QVERIFY(ws.AuditRows().isEmpty());
}

// A "config" that is a file keeps the default configuration from being written: the error is
// reported under the application's title, and the sign-in still opens (and, finding no
// server, offers the configuration dialog).
void tst_Startup::creationErrorShownThenSignIn() {
    ScopedConfigHome configHome;
    QTemporaryDir base;
    QFile blocker(base.filePath(QStringLiteral("config")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DataModuleEnvironment environment;
    environment.BaseDir = base.path();

    MessageBoxes::TestHook boxes;
    bool loginShown = false;
    answerNextModal<TfrmConfigDB>([](TfrmConfigDB* ADialog) {
        QTest::mouseClick(ADialog->findChild<QPushButton*>(QStringLiteral("btnCancelar")),
                          Qt::LeftButton);
    });
    answerNextModal<TfrmLogin>([&loginShown](TfrmLogin* ALogin) {
        loginShown = true;
        QTest::mouseClick(ALogin->findChild<QPushButton*>(QStringLiteral("btnSalir")),
                          Qt::LeftButton);
    });

    QCOMPARE(RunWorkstation(environment), 0);

    QVERIFY(loginShown);
    QVERIFY(!boxes.isEmpty());
    const MessageBoxes::Shown first = boxes.shown().first();
    QCOMPARE(first.kind, MessageBoxes::Kind::Error);
    QCOMPARE(first.caption, ApplicationTitle());
    QVERIFY(!first.text.isEmpty());
    QVERIFY(!MainWindowExists());
}

QTEST_MAIN(tst_Startup)
#include "tst_Startup.moc"
