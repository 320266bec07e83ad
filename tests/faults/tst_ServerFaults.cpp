// A signed-in workstation whose server goes away: stopped in the middle of the session and
// started again later, or restarted between two actions. The server is this test's own, so
// stopping it disturbs no other test.
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "TabTestSupport.h"
#include "TextPrompt.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char* const PracticeRows = R"sql(
INSERT INTO gm_pacientes (HISTORIA, NOMBRE, APP1, APPNOM, LOPD) VALUES
  (1, 'ANA', 'GIL', 'GIL, ANA', 'S');
INSERT INTO gm_visitas (ID, HISTORIA, FECHA, MEDICO, VISTO, MOTIVOC) VALUES
  (1, 1, '2026-01-05 10:00:00', 7, 'S', 'REVISION');
INSERT INTO gm_apuntes (ID, FECHA, HORAINI, MININI, HISTORIA, NOMBRE, VISTO) VALUES
  (1, '2026-01-05 00:00:00', 10, 0, 1, 'ANA', 'N');
)sql";

// What the database holds that an action during the outage might have touched.
const char* const WrittenState =
    "SELECT (SELECT CONCAT(NOMBRE, '/', APPNOM) FROM gm_pacientes WHERE HISTORIA = 1), (SELECT "
    "COUNT(*) FROM gm_pacientes), (SELECT VISTO FROM gm_apuntes WHERE ID = 1), (SELECT COUNT(*) "
    "FROM gd_documentos), (SELECT COUNT(*) FROM gm_visitas), (SELECT COUNT(*) FROM gl_tabla)";

// The client library's words for a session whose server is gone: which one depends on
// whether it notices while sending or while waiting for the answer.
bool IsLostConnection(const QString& ABox) {
    return ABox == QStringLiteral("Error: Lost connection to server during query") ||
           ABox == QStringLiteral("Error: Server has gone away") ||
           ABox == QStringLiteral("Error: MySQL server has gone away");
}

} // namespace

class tst_ServerFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void stoppedServerThenBackAfterSignIn();
    void restartBetweenTwoActions();

private:
    bool Server(const char* AAction);
    // Presses AButton and gives the boxes it raised, "kind: text" each.
    QStringList Press(OpenWorkstation& AOpen, const char* AButton);

    QTemporaryDir FServerDir;
    MessageBoxes::TestHook FBoxes;
};

bool tst_ServerFaults::Server(const char* AAction) {
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral("bash"), {QStringLiteral(CLINIC_SERVER_SCRIPT),
                                          QLatin1String(AAction), FServerDir.filePath("db")});
    return script.waitForFinished(300000) && script.exitStatus() == QProcess::NormalExit &&
           script.exitCode() == 0;
}

void tst_ServerFaults::initTestCase() {
    QVERIFY(FServerDir.isValid());
    QVERIFY(Server("start"));
    QFile port(FServerDir.filePath("db/port"));
    QVERIFY(port.open(QIODevice::ReadOnly));
    qputenv("CLINIC_TEST_DB_PORT", port.readAll().trimmed());
}

void tst_ServerFaults::cleanupTestCase() {
    Server("stop");
}

QStringList tst_ServerFaults::Press(OpenWorkstation& AOpen, const char* AButton) {
    AOpen.Click(AButton);
    QStringList said;
    while (!FBoxes.isEmpty()) {
        const MessageBoxes::Shown box = FBoxes.takeFirst();
        said << QStringLiteral("%1: %2").arg(MessageBoxes::standardCaption(box.kind), box.text);
    }
    return said;
}

// While the server is down every action that reaches the database ends in one error box
// with the client library's text and writes nothing. Once it is back, the connection stays
// closed until the next sign-in (the lock's), which reconnects; then a save goes through.
void tst_ServerFaults::stoppedServerThenBackAfterSignIn() {
    OpenWorkstation open(QString::fromUtf8(PracticeRows));
    FileDialogs::TestHook files;
    TextPrompt::TestHook prompts;
    QTemporaryDir work;
    QFile attachment(work.filePath("informe.pdf"));
    QVERIFY(attachment.open(QIODevice::WriteOnly) && attachment.write("%PDF-1.4 informe") > 0);
    attachment.close();
    open.Enter("tsAgenda");
    QCOMPARE(ColumnTexts(open.Find<DataGrid>("dbgAgenda"), QStringLiteral("VISTO")),
             QStringList{QStringLiteral("N")});
    open.Enter("tsPacientes");
    const QString before = open.ws.Db().rows(WrittenState).value(0).join(u'|');
    QCOMPARE(before, QStringLiteral("ANA/GIL, ANA|1|N|0|1|0"));

    QVERIFY(Server("stop"));
    // The first statement meets the dead session and the client library says so; that
    // closes the connection, and later actions are refused by the statement layer before
    // anything is sent. Actions that only read lists, or propose a number, stay silent.
    const QString lost = QStringLiteral("Error: Lost connection to server during query");
    const QString closed = QStringLiteral("Error: No hay conexión con la base de datos.");
    struct Step {
        const char* Tab;
        const char* Button;
        std::function<void()> Prepare;
        QString Said;
    };
    const QList<Step> steps = {
        {"tsPacientes", "btnBuscarPaciente",
         [&] { open.Find<QLineEdit>("edtBuscarPaciente")->setText(QStringLiteral("ANA")); }, lost},
        {"tsPacientes", "btnGuardarPaciente",
         [&] { open.Find<QLineEdit>("edtNombre")->setText(QStringLiteral("CAMBIADA")); }, closed},
        {"tsPacientes", "btnNuevoPaciente", [] {}, {}},
        {"tsPacientes", "btnIrHistoria", [] {}, {}},
        {"tsHistoria", "btnNuevaVisita", [] {}, closed},
        {"tsAgenda", "btnMarcarVisto", [] {}, closed},
        {"tsDocumentos", "btnAdjuntarDoc",
         [&] {
             files.queueFileName(attachment.fileName());
             prompts.queueText(QStringLiteral("INFORME"));
         },
         closed},
    };
    QStringList report;
    for (const Step& step : steps) {
        // Entering a tab reloads its list; while disconnected that must be silent.
        if (open.Find<QTabWidget>("pgcMain")->currentWidget() != open.Find<QWidget>(step.Tab))
            open.Find<QTabWidget>("pgcMain")->setCurrentWidget(open.Find<QWidget>(step.Tab));
        step.Prepare();
        const QStringList said = Press(open, step.Button);
        report << QStringLiteral("%1 -> %2").arg(QLatin1String(step.Button), said.join(" / "));
        if (step.Said == lost)
            QVERIFY2(said.size() == 1 && IsLostConnection(said[0]), qPrintable(report.last()));
        else
            QCOMPARE(said, step.Said.isEmpty() ? QStringList{} : QStringList{step.Said});
    }
    qInfo().noquote() << "while the server is down:\n  " + report.join(QStringLiteral("\n  "));

    QVERIFY(!dmMain->FDConn.IsConnected());
    QVERIFY(Server("restart"));
    QCOMPARE(open.ws.Db().rows(WrittenState).value(0).join(u'|'), before);

    // The lock's sign-in connects again; the record panel still holds the user's change.
    SignInAtNextLogin(7);
    QStringList lockBoxes = Press(open, "btnBloquearSesion");
    QVERIFY2(lockBoxes.isEmpty(), qPrintable(lockBoxes.join(u'\n')));
    QVERIFY(dmMain->FDConn.IsConnected());
    open.Enter("tsPacientes");
    open.SelectPatient(1);
    open.Find<QLineEdit>("edtNombre")->setText(QStringLiteral("CAMBIADA"));
    QCOMPARE(Press(open, "btnGuardarPaciente"),
             QStringList{QStringLiteral(
                 "Información: Ficha clínica de paciente guardada y auditada correctamente.")});
    QCOMPARE(open.ws.Db().scalar("SELECT NOMBRE FROM gm_pacientes WHERE HISTORIA = 1"),
             QStringLiteral("CAMBIADA"));
    QCOMPARE(open.ws.AuditRows().last(), QStringLiteral("7|7|HIST=1 PACIENTE=GIL, CAMBIADA"));
}

// A restart the client has not noticed: the next action meets the dead session, reports the
// client library's error and closes the connection; the action after it is not sent at all
// until a sign-in reconnects.
void tst_ServerFaults::restartBetweenTwoActions() {
    OpenWorkstation open(QString::fromUtf8(PracticeRows));
    open.SelectPatient(1);
    QVERIFY(FBoxes.isEmpty());
    QVERIFY(Server("restart"));

    open.Find<QLineEdit>("edtNombre")->setText(QStringLiteral("TRAS REINICIO"));
    const QStringList first = Press(open, "btnGuardarPaciente");
    QVERIFY2(first.size() == 1 && IsLostConnection(first[0]), qPrintable(first.join(u'\n')));
    QVERIFY(!dmMain->FDConn.IsConnected());
    QCOMPARE(Press(open, "btnGuardarPaciente"),
             QStringList{QStringLiteral("Error: No hay conexión con la base de datos.")});
    QCOMPARE(open.ws.Db().scalar("SELECT NOMBRE FROM gm_pacientes WHERE HISTORIA = 1"),
             QStringLiteral("ANA"));
}

QTEST_MAIN(tst_ServerFaults)
#include "tst_ServerFaults.moc"
