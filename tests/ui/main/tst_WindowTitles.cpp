// Each window and box shows exactly its own title, as the window system receives it: the
// toolkit appends " — " and the application's display name to every native title when one
// is set, while the widgets' own titles stay plain. So this test runs on an X server and
// reads each window's _NET_WM_NAME, through the program's real start. The same server shows
// which windows are mapped at the inactivity lock: its message without the main window.

#include "AppStartup.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "ModalAnswer.h"
#include "TextPrompt.h"
#include "Workstation.h"
#include "uFrmConfigDB.h"
#include "uFrmLogin.h"
#include "uFrmMain.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* X11Connection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* AConnection, const QByteArray& AName) {
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            AConnection, xcb_intern_atom(AConnection, 0, AName.size(), AName.constData()), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The title the window manager and the taskbar read for AWindow.
QString NativeTitle(QWidget* AWindow) {
    xcb_connection_t* connection = X11Connection();
    const xcb_window_t window = xcb_window_t(AWindow->winId());
    const xcb_atom_t name = Atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, name, utf8, 0, 4096), nullptr),
        &std::free);
    if (!reply)
        return QStringLiteral("(no _NET_WM_NAME)");
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

// Whether the X server has AWindow on screen (mapped, with every ancestor mapped).
bool Viewable(QWidget* AWindow) {
    xcb_connection_t* connection = X11Connection();
    const XcbReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, xcb_window_t(AWindow->winId())),
            nullptr),
        &std::free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

void Click(QWidget* AWindow, const char* AButton) {
    QTest::mouseClick(Child<QPushButton>(AWindow, AButton), Qt::LeftButton);
}

} // namespace

class tst_WindowTitles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyWindowShowsExactlyItsTitle();
    void inactivityMessageWithoutWindow();
};

void tst_WindowTitles::initTestCase() {
    QVERIFY2(X11Connection(), "run on the xcb platform (tests/support/with-xvfb.sh)");
}

// The sign-in, and from it the configuration dialog, a message box, the description prompt
// and a file dialog; then the main window.
void tst_WindowTitles::everyWindowShowsExactlyItsTitle() {
    Workstation ws;
    QMap<QString, QString> shown;
    SignInAtNextLogin(7, [&shown](TfrmLogin* ALogin) {
        shown["sign-in"] = NativeTitle(ALogin);

        answerNextModal<TfrmConfigDB>([&shown](TfrmConfigDB* ADialog) {
            shown["configuration"] = NativeTitle(ADialog);
            Click(ADialog, "btnCancelar");
        });
        Click(ALogin, "btnConfigDB");

        answerNextModal<QMessageBox>([&shown](QMessageBox* ABox) {
            shown["warning box"] = NativeTitle(ABox);
            ABox->button(QMessageBox::Ok)->click();
        });
        MessageBoxes::warning(ALogin, "El nombre del paciente es obligatorio.");

        answerNextModal<QInputDialog>([&shown](QInputDialog* APrompt) {
            shown["description prompt"] = NativeTitle(APrompt);
            APrompt->reject();
        });
        TextPrompt::getText(ALogin, "Adjuntar Documento Médico (RGPD)",
                            "Descripción del documento para la Historia #12:", "eco.jpg");

        answerNextModal<QFileDialog>([&shown](QFileDialog* ADialog) {
            shown["file dialog"] = NativeTitle(ADialog);
            ADialog->reject();
        });
        FileDialogs::getOpenFileName(ALogin, "Adjuntar documento", {}, "Todos (*.*)|*.*");
    });
    WhenMainWindowShown([&shown](TfrmMain* AWindow) {
        shown["main window"] = NativeTitle(AWindow);
        AWindow->close();
    });

    QCOMPARE(RunWorkstation(ws.Environment()), 0);

    const QMap<QString, QString> expected{
        {"sign-in", "Merolan Salud - Control de Acceso Médico RGPD"},
        {"configuration", "Configuración Encriptada de Base de Datos y Seguridad RGPD"},
        {"warning box", "Advertencia"},
        {"description prompt", "Adjuntar Documento Médico (RGPD)"},
        {"file dialog", "Adjuntar documento"},
        {"main window", "Merolan Salud - Estación Clínica Integral y Gestión Médica RGPD"},
    };
    QStringList differences;
    for (auto window = expected.cbegin(); window != expected.cend(); ++window) {
        const QString title = shown.value(window.key(), QStringLiteral("(not shown)"));
        if (title != window.value())
            differences << QStringLiteral("%1 shows «%2»").arg(window.key(), title);
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
}

// The inactivity lock in the program's own event loop: its message is on screen while the
// main window is not, and neither the box nor the sign-in after it, closing with no other
// window on screen, ends the program; the window comes back after the sign-in.
void tst_WindowTitles::inactivityMessageWithoutWindow() {
    Workstation ws({1, false});
    bool boxViewable = false;
    bool windowViewableWithBox = true;
    QString boxTitle;
    bool shownAgain = false;
    SignInAtNextLogin(7);
    WhenMainWindowShown([&](TfrmMain* AWindow) {
        QVERIFY(QTest::qWaitForWindowExposed(AWindow));
        answerNextModal<QMessageBox>([&, AWindow](QMessageBox* ABox) {
            QVERIFY(QTest::qWaitForWindowExposed(ABox));
            boxViewable = Viewable(ABox);
            windowViewableWithBox = Viewable(AWindow);
            boxTitle = NativeTitle(ABox);
            ABox->button(QMessageBox::Ok)->click();
        });
        SignInAtNextLogin(7, [&shownAgain](TfrmLogin*) {
            WhenMainWindowShown([&shownAgain](TfrmMain* AAgain) {
                shownAgain = QTest::qWaitForWindowExposed(AAgain) && Viewable(AAgain);
                AAgain->close();
            });
        });
        AWindow->findChild<QTimer*>(QStringLiteral("tmrInactividad"))->setInterval(10);
        ws.Clock().Advance(60'000);
    });

    QCOMPARE(RunWorkstation(ws.Environment()), 0);

    QVERIFY(boxViewable);
    QVERIFY(!windowViewableWithBox);
    QCOMPARE(boxTitle, QStringLiteral("Información"));
    QVERIFY(shownAgain);
}

QTEST_MAIN(tst_WindowTitles)
#include "tst_WindowTitles.moc"
