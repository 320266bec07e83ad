// Renders the login dialog, the configuration dialog and the main window (each of its tabs
// as the user would open it) to PNG files, against a practice database given on the command
// line. scripts/screenshots.sh starts a private server, loads the demo practice and runs this
// under a virtual display.
//
//   clinic_screenshots --port P [--host H] [--user U] [--password PW] [--database NAME]
//                      [--out DIR] [--size WxH|smallest]
//
// --size renders the main window at that size (or at its minimum) instead of the screen's.

#include "AppFonts.h"
#include "SpanishLanguage.h"
#include "TQuery.h"
#include "Workstation.h"
#include "uDMMain.h"
#include "uFrmConfigDB.h"
#include "uFrmLogin.h"
#include "uFrmMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

TDBConnectionConfig ConfigFromArguments(const QCommandLineParser& AParser,
                                        const TDBConnectionConfig& ADefaults) {
    TDBConnectionConfig config = ADefaults;
    config.Host = AParser.value(QStringLiteral("host"));
    config.Port = AParser.value(QStringLiteral("port")).toInt();
    config.Username = AParser.value(QStringLiteral("user"));
    config.Password = AParser.value(QStringLiteral("password"));
    config.Database = AParser.value(QStringLiteral("database"));
    config.InactivityMinutes = 10;
    return config;
}

// The first active practitioner, signed in as the login dialog would leave the session.
void SignInFirstPractitioner() {
    TQuery query(dmMain->FDConn);
    query.SetSQL(QStringLiteral("SELECT ID, NOMBRE, ESPECIALIDAD, COLEGIADO FROM gm_medicos "
                                "WHERE ACTIVO = 'S' ORDER BY NOMBRE ASC LIMIT 1"));
    query.Open();
    if (query.IsEmpty())
        return;
    dmMain->SetCurrentDoctorID(query.FieldByName(QStringLiteral("ID")).AsInteger());
    dmMain->SetCurrentDoctorName(query.FieldByName(QStringLiteral("NOMBRE")).AsString().trimmed());
    dmMain->SetCurrentDoctorSpecialty(
        query.FieldByName(QStringLiteral("ESPECIALIDAD")).AsString().trimmed());
    dmMain->SetCurrentDoctorColegiado(
        query.FieldByName(QStringLiteral("COLEGIADO")).AsString().trimmed());
    dmMain->TouchActivity();
}

bool Save(QWidget* AWidget, const QDir& AOut, const QString& AName) {
    QTest::qWait(400); // let deferred show steps and the first paint happen
    const QString path = AOut.filePath(AName);
    if (!AWidget->grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool CaptureDialogs(const QDir& AOut) {
    TfrmLogin login;
    login.show();
    bool ok = Save(&login, AOut, QStringLiteral("login.png"));
    login.hide();
    TfrmConfigDB config(nullptr);
    config.show();
    ok = Save(&config, AOut, QStringLiteral("config-db.png")) && ok;
    config.hide();
    return ok;
}

// A virtual display has no window manager to maximize the window, so it is given the
// screen's size as the program would be, unless a size is asked for.
void PlaceMainWindow(TfrmMain& AWindow, const QString& ASize) {
    if (ASize == QLatin1String("smallest")) {
        AWindow.resize(AWindow.minimumSize());
        return;
    }
    const QStringList parts = ASize.split(u'x');
    if (parts.size() == 2) {
        AWindow.resize(parts[0].toInt(), parts[1].toInt());
        return;
    }
    AWindow.setGeometry(AWindow.screen()->availableGeometry());
}

// Each tab is chosen through its tab bar, as a click would, so that it loads its list.
bool CaptureMainWindow(const QDir& AOut, const QString& ASize) {
    SignInFirstPractitioner();
    TfrmMain frmMain;
    PlaceMainWindow(frmMain, ASize);
    frmMain.show();
    auto* pages = frmMain.findChild<QTabWidget*>(QStringLiteral("pgcMain"));
    bool ok = true;
    for (int i = 0; i < pages->count(); ++i) {
        pages->tabBar()->setCurrentIndex(i);
        ok =
            Save(&frmMain, AOut,
                 QStringLiteral("main-%1-%2.png").arg(i + 1).arg(pages->widget(i)->objectName())) &&
            ok;
    }
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    SpanishLanguage::install();
    AppFonts::install();

    QCommandLineParser parser;
    parser.addOptions({
        {"host", "Server host.", "host", "127.0.0.1"},
        {"port", "Server port.", "port", "3306"},
        {"user", "Account.", "user", "root"},
        {"password", "Password.", "password", ""},
        {"database", "Practice database.", "name", "merolan"},
        {"out", "Directory for the PNG files.", "dir", "docs/screens"},
        {"size", "Main window size: WxH or smallest.", "size", ""},
    });
    parser.addHelpOption();
    parser.process(app);

    // The configuration file and the account key go to throw-away directories.
    ScopedConfigHome configHome;
    QTemporaryDir base;
    DataModuleEnvironment environment;
    environment.BaseDir = base.path();
    TdmMain dataModule(environment);
    dmMain = &dataModule;
    dataModule.SaveAndApplyConfig(ConfigFromArguments(parser, dataModule.Config()));
    QString error;
    if (!dataModule.ConnectDatabase(error)) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(error));
        return 1;
    }

    const QDir out(parser.value(QStringLiteral("out")));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    const bool ok =
        CaptureDialogs(out) && CaptureMainWindow(out, parser.value(QStringLiteral("size")));
    dmMain = nullptr;
    return ok ? 0 : 1;
}
