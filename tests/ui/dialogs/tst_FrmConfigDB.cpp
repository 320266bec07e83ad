/*
 * Drives the database-configuration dialog through its widgets and checks what each action leaves
 * behind: the settings in force on dmMain, the bytes of the encrypted file, the live connection,
 * and the boxes and file requests recorded by the MessageBoxes and FileDialogs test hooks. Each
 * test builds a fresh TestDataModule before the dialog, so the dialog always opens on settings the
 * test knows. The helpers find controls by object name, then fill, click or read them, so every
 * check goes through the same widgets a user touches. Handlers run before each click returns
 * because the dialog is shown with show(), not run modally.
 */
#include "DialogTestSupport.h"

#include "AppFonts.h"
#include "ApplicationTitle.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "uDMMain.h"
#include "uFrmConfigDB.h"
#include "uSecurityCrypto.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace dialogtest;

namespace {

// Reads the whole file so a test can compare it byte for byte before and after an action. A file
// that cannot be opened yields an empty array, and that differs from any non-empty content read
// earlier.
QByteArray FileBytes(const QString& APath) {
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// setText emits textChanged but not textEdited, unlike typing with QTest::keyClicks, so only
// handlers bound to the text itself react.
void Fill(TfrmConfigDB& ADialog, const char* AName, const QString& AText) {
    Control<QLineEdit>(&ADialog, AName)->setText(AText);
}

// A real mouse click, so the button's clicked handler runs before this returns, just as a user's
// press would.
void Click(TfrmConfigDB& ADialog, const char* AName) {
    QTest::mouseClick(Control<QPushButton>(&ADialog, AName), Qt::LeftButton);
}

QString Text(const TfrmConfigDB& ADialog, const char* AName) {
    return Control<QLineEdit>(&ADialog, AName)->text();
}

// The patterns a name filter of the toolkit's file dialog applies: those in its last
// parentheses.
QStringList Patterns(const QString& ANameFilter) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\\(([^()]*)\\)$")).match(ANameFilter);
    return match.captured(1).split(u' ', Qt::SkipEmptyParts);
}

// Prefix of the warning shown when the file was written but reconnecting failed. The full text
// appends the connection error, as saveWhoseReconnectionFailsStaysOpen checks.
const QString SavedButNotConnected =
    QStringLiteral("Configuración cifrada guardada en disco, pero falló la conexión activa:\n");

} // namespace

// Each slot is its own QtTest case; a slot ending in _data supplies rows that QFETCH reads in the
// slot of the same name.
class tst_FrmConfigDB : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void windowShape();
    void showsTheConfigurationInForce();
    void readsSettingsFromControls_data();
    void readsSettingsFromControls();
    void incompleteSettingsAreNotSaved_data();
    void incompleteSettingsAreNotSaved();
    void saveWhoseReconnectionFailsStaysOpen();
    void successfulSaveClosesAndAudits();
    void testConnection_data();
    void testConnection();
    void browseForClientLibrary();
    void fileWriteErrorKeepsDialogOpen();
    void enterSavesAndEscapeCancels();

private:
    // Owned for the whole run, so whatever PrivateConfigHome sets up lasts across every slot and
    // ends only with the test object.
    std::unique_ptr<PrivateConfigHome> FConfigHome;
};

void tst_FrmConfigDB::initTestCase() {
    // initTestCase runs once before the first slot, so the config home and fonts exist before any
    // module or dialog is built; the bold checks in windowShape depend on the installed fonts.
    FConfigHome = std::make_unique<PrivateConfigHome>();
    AppFonts::install();
}

void tst_FrmConfigDB::windowShape() {
    TestDataModule module;
    QWidget owner;
    // Parented to owner so the test can check that the dialog keeps that parent. owner outlives
    // dlg because locals are destroyed in reverse order.
    TfrmConfigDB dlg(&owner);
    dlg.show();

    QCOMPARE(dlg.parentWidget(), &owner);
    QCOMPARE(dlg.windowTitle(),
             QStringLiteral("Configuración Encriptada de Base de Datos y Seguridad RGPD"));
    QCOMPARE(dlg.size(), QSize(620, 520));
    // Equal minimum and maximum sizes mean the window cannot be resized, so the geometries below
    // hold exactly; for example the footer at y 464 with height 56 ends at the 520-pixel bottom.
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    QCOMPARE(Control<QFrame>(&dlg, "pnlHeader")->geometry(), QRect(0, 0, 620, 68));
    QCOMPARE(Control<QGroupBox>(&dlg, "grpServer")->geometry(), QRect(16, 80, 588, 205));
    QCOMPARE(Control<QGroupBox>(&dlg, "grpSeguridad")->geometry(), QRect(16, 294, 588, 160));
    QCOMPARE(Control<QFrame>(&dlg, "pnlFooter")->geometry(), QRect(0, 464, 620, 56));
    QVERIFY(Control<QGroupBox>(&dlg, "grpServer")->font().bold());
    QVERIFY(!Control<QLineEdit>(&dlg, "edtHost")->font().bold());
    QVERIFY(!Control<QLabel>(&dlg, "lblInactividad")->font().bold());
    QVERIFY(Control<QLineEdit>(&dlg, "edtArchivoCifrado")->isReadOnly());
    QVERIFY(Control<QLineEdit>(&dlg, "edtHuellaSHA256")->isReadOnly());
    QVERIFY(Control<QPushButton>(&dlg, "btnGuardar")->isDefault());
    QCOMPARE(Control<QLabel>(&dlg, "lblEstadoConexion")->text(),
             QStringLiteral("Pulse \"Probar Conexión\" para verificar"));

    // Walks once round the focus chain from edtHost and keeps only widgets that accept Tab focus.
    // Labels and frames in the chain drop out, leaving the Tab order a user sees.
    QStringList focusOrder;
    QWidget* first = Control<QLineEdit>(&dlg, "edtHost");
    QWidget* widget = first;
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            focusOrder << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != first);
    QCOMPARE(focusOrder,
             (QStringList{"edtHost", "edtPort", "edtDatabase", "edtUsername", "edtPassword",
                          "chkMostrarPassword", "edtVendorLib", "btnBuscarLib", "edtInactividad",
                          "chkModoPrivacidad", "edtArchivoCifrado", "edtHuellaSHA256", "btnProbar",
                          "btnGuardar", "btnCancelar"}));
}

void tst_FrmConfigDB::showsTheConfigurationInForce() {
    TestDataModule module;
    // Starts from settings the module can connect with, then sets values the dialog must show
    // unaltered: a password with blanks around it and a negative inactivity.
    TDBConnectionConfig config = module.ReachableConfig();
    config.Password = QStringLiteral(" secreta ");
    config.InactivityMinutes = -4;
    config.PrivacyMaskDefault = true;
    // Saved and applied before the dialog exists, so the controls must reflect this configuration
    // and the file it just wrote.
    dmMain->SaveAndApplyConfig(config);
    TfrmConfigDB dlg(nullptr);
    dlg.show();

    QCOMPARE(Text(dlg, "edtHost"), config.Host);
    QCOMPARE(Text(dlg, "edtPort"), QString::number(config.Port));
    QCOMPARE(Text(dlg, "edtDatabase"), config.Database);
    QCOMPARE(Text(dlg, "edtUsername"), config.Username);
    QCOMPARE(Text(dlg, "edtPassword"), QStringLiteral(" secreta "));
    QCOMPARE(Text(dlg, "edtVendorLib"), config.VendorLib);
    // The negative inactivity is shown as stored, not replaced by a default.
    QCOMPARE(Text(dlg, "edtInactividad"), QStringLiteral("-4"));
    QVERIFY(Control<QCheckBox>(&dlg, "chkModoPrivacidad")->isChecked());
    QCOMPARE(Text(dlg, "edtArchivoCifrado"), dmMain->ConfigFilePath());
    // The fingerprint is the upper-case hex SHA-256 of the file: 32 bytes written as hex give the
    // 64 characters checked next.
    QCOMPARE(Text(dlg, "edtHuellaSHA256"), FileSha256Upper(dmMain->ConfigFilePath()));
    QCOMPARE(Text(dlg, "edtHuellaSHA256").size(), 64);

    auto* password = Control<QLineEdit>(&dlg, "edtPassword");
    auto* show = Control<QCheckBox>(&dlg, "chkMostrarPassword");
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // Each click toggles the box, switching the echo mode back and forth.
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
}

// The rows show how port and inactivity text are read. Blanks and control characters around the
// number are trimmed. A port that does not parse as a decimal 32-bit integer falls back to 3306,
// but zero and negatives are kept. Minutes fall back to 10 on a failed parse and also on zero or
// negatives, and "large" shows no upper bound.
void tst_FrmConfigDB::readsSettingsFromControls_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<int>("expectedPort");
    QTest::addColumn<int>("expectedMinutes");

    QTest::newRow("numbers") << "3307"
                             << "15" << 3307 << 15;
    QTest::newRow("empty") << ""
                           << "" << 3306 << 10;
    QTest::newRow("not numbers") << "abc"
                                 << "diez" << 3306 << 10;
    QTest::newRow("blanks and controls around") << " \t3307 "
                                                << "\t20 \n"
                                                << 3307 << 20;
    QTest::newRow("blank inside") << "33 07"
                                  << "1 0" << 3306 << 10;
    QTest::newRow("zero") << "0"
                          << "0" << 0 << 10;
    QTest::newRow("negative") << "-1"
                              << "-5" << -1 << 10;
    QTest::newRow("large") << "70000"
                           << "100000" << 70000 << 100000;
    // 4294967296 is 2^32, too large for 32 bits, so both parses fail and both defaults apply.
    QTest::newRow("beyond 32 bits") << "4294967296"
                                    << "99999999999" << 3306 << 10;
    // A 0x prefix is not accepted, so hexadecimal counts as unparsable.
    QTest::newRow("hexadecimal") << "0x10"
                                 << "0x10" << 3306 << 10;
}

// Each row is saved (the connection may or may not come up) and read back from the settings
// in force, which the save made from the controls.
void tst_FrmConfigDB::readsSettingsFromControls() {
    QFETCH(QString, port);
    QFETCH(QString, minutes);
    QFETCH(int, expectedPort);
    QFETCH(int, expectedMinutes);
    TestDataModule module;
    // Records message boxes instead of showing them, so a failed reconnection cannot block the
    // test.
    MessageBoxes::TestHook boxes;
    TfrmConfigDB dlg(nullptr);
    dlg.show();
    // Every text field except the password gets blanks around its value. The expected config below
    // has them trimmed, while the password keeps its blanks.
    Fill(dlg, "edtHost", QStringLiteral(" \t127.0.0.1  "));
    Fill(dlg, "edtDatabase", QStringLiteral("  %1 ").arg(module.Schema().name()));
    Fill(dlg, "edtUsername", QStringLiteral("\troot "));
    Fill(dlg, "edtPassword", QStringLiteral("  con blancos  "));
    Fill(dlg, "edtVendorLib", QStringLiteral("  /opt/cliente/libmariadb.so.3 "));
    Fill(dlg, "edtPort", port);
    Fill(dlg, "edtInactividad", minutes);
    // The click turns privacy mode on, and the save must carry that into both Config() and
    // PrivacyMode().
    QTest::mouseClick(Control<QCheckBox>(&dlg, "chkModoPrivacidad"), Qt::LeftButton);

    Click(dlg, "btnGuardar");

    TDBConnectionConfig expected;
    expected.Host = QStringLiteral("127.0.0.1");
    expected.Port = expectedPort;
    expected.Database = module.Schema().name();
    expected.Username = QStringLiteral("root");
    expected.Password = QStringLiteral("  con blancos  ");
    expected.VendorLib = QStringLiteral("/opt/cliente/libmariadb.so.3");
    expected.InactivityMinutes = expectedMinutes;
    expected.PrivacyMaskDefault = true;
    // Compared as a whole, so any field the save dropped or altered fails here.
    QCOMPARE(dmMain->Config(), expected);
    QVERIFY(dmMain->PrivacyMode());
    // A row's settings may or may not connect, so any box shown must be the
    // saved-but-not-connected warning, never a validation or write error.
    for (const MessageBoxes::Shown& box : boxes.shown())
        QVERIFY2(box.text.startsWith(SavedButNotConnected), qPrintable(box.text));
}

// Each row blanks one required field. Host and user get only blanks and control characters, and
// the database gets an empty string, so trimming must happen before the emptiness check.
void tst_FrmConfigDB::incompleteSettingsAreNotSaved_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("host of blanks") << "edtHost";
    QTest::newRow("no database") << "edtDatabase";
    QTest::newRow("user of controls") << "edtUsername";
}

void tst_FrmConfigDB::incompleteSettingsAreNotSaved() {
    QFETCH(QString, field);
    TestDataModule module;
    QString errorMsg;
    // Connecting first gives a live connection that the refused save must leave untouched.
    QVERIFY2(dmMain->ConnectDatabase(errorMsg), qPrintable(errorMsg));
    const QByteArray fileBefore = FileBytes(dmMain->ConfigFilePath());
    MessageBoxes::TestHook boxes;
    TfrmConfigDB dlg(nullptr);
    dlg.show();
    Fill(dlg, "edtInactividad", QStringLiteral("45"));
    // Only the named field is blanked. The change of inactivity to 45 lets the checks below show
    // that nothing is adopted when validation fails.
    Fill(dlg, field.toLatin1().constData(), field == "edtDatabase" ? QString() : " \t \r ");

    Click(dlg, "btnGuardar");

    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().kind, MessageBoxes::Kind::Warning);
    QCOMPARE(boxes.shown().first().text,
             QStringLiteral("Por favor complete Servidor, Base de Datos y Usuario."));
    QVERIFY(dlg.isVisible());
    // Settings, file bytes and connection are all unchanged: validation runs before anything is
    // adopted or written.
    QCOMPARE(dmMain->Config(), module.ReachableConfig());
    QCOMPARE(FileBytes(dmMain->ConfigFilePath()), fileBefore);
    QVERIFY(dmMain->FDConn.IsConnected());
}

void tst_FrmConfigDB::saveWhoseReconnectionFailsStaysOpen() {
    TestDataModule module;
    QString errorMsg;
    QVERIFY2(dmMain->ConnectDatabase(errorMsg), qPrintable(errorMsg));
    MessageBoxes::TestHook boxes;
    TfrmConfigDB dlg(nullptr);
    dlg.show();
    // Captured before the save so a later check can show that the fingerprint was refreshed from
    // the rewritten file.
    const QString fingerprintBefore = Text(dlg, "edtHuellaSHA256");
    // Only the password changes, to the one the server refuses, so the saved config must equal
    // RefusedConfig.
    Fill(dlg, "edtPassword", module.RefusedConfig().Password);

    Click(dlg, "btnGuardar");

    QVERIFY(dlg.isVisible());
    QVERIFY(!dmMain->FDConn.IsConnected());
    QCOMPARE(dmMain->Config(), module.RefusedConfig());
    TDBConnectionConfig onDisk;
    // Decrypting the file separately shows the refused settings were written even though
    // connecting failed.
    QVERIFY(LoadEncryptedConfig(dmMain->ConfigFilePath(), onDisk, dmMain->BaseDir()));
    QCOMPARE(onDisk, module.RefusedConfig());
    QCOMPARE(Text(dlg, "edtHuellaSHA256"), FileSha256Upper(dmMain->ConfigFilePath()));
    QVERIFY(Text(dlg, "edtHuellaSHA256") != fingerprintBefore);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().kind, MessageBoxes::Kind::Warning);
    // Reconnecting with the same settings reproduces the server's error, so the box text can be
    // matched exactly.
    QVERIFY(!dmMain->ConnectDatabase(errorMsg));
    QCOMPARE(boxes.shown().first().text, SavedButNotConnected + errorMsg);
    // No override cursor may remain, so any busy cursor set during the save must also be restored
    // on the failure path.
    QVERIFY(!QGuiApplication::overrideCursor());

    // Cancelling now tells the caller Cancel, but the saved settings stay in force.
    Click(dlg, "btnCancelar");
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(dmMain->Config(), module.RefusedConfig());
}

void tst_FrmConfigDB::successfulSaveClosesAndAudits() {
    // Starting refused means only the save's own reconnection can bring the connection up.
    TestDataModule module(TestDataModule::Start::Refused);
    MessageBoxes::TestHook boxes;
    TfrmConfigDB dlg(nullptr);
    dlg.show();
    // The expected config below is ReachableConfig, so clearing the password is what turns the
    // refused start into settings that connect.
    Fill(dlg, "edtPassword", QString());
    Fill(dlg, "edtInactividad", QStringLiteral("25"));
    QTest::mouseClick(Control<QCheckBox>(&dlg, "chkModoPrivacidad"), Qt::LeftButton);

    Click(dlg, "btnGuardar");

    QVERIFY(boxes.isEmpty());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    QVERIFY(dmMain->FDConn.IsConnected());
    TDBConnectionConfig expected = module.ReachableConfig();
    expected.InactivityMinutes = 25;
    expected.PrivacyMaskDefault = true;
    QCOMPARE(dmMain->Config(), expected);
    QVERIFY(dmMain->PrivacyMode());

    const QString fingerprint = FileSha256Upper(dmMain->ConfigFilePath());
    QCOMPARE(Text(dlg, "edtHuellaSHA256"), fingerprint);
    // The save writes one audit row under user -1 with action 11. Its comment carries host,
    // database and the first 16 of the fingerprint's 64 hex characters.
    const QList<QStringList> audit = module.Schema().rows(
        QStringLiteral("SELECT USUARIO, ACCION, COMENTARIO FROM gl_tabla ORDER BY ID"));
    QCOMPARE(audit,
             (QList<QStringList>{{"-1", "11",
                                  QStringLiteral("CFG_CIFRADA HOST=127.0.0.1 DB=%1 SHA256=%2")
                                      .arg(module.Schema().name(), fingerprint.left(16))}}));
    // Confirms the shortened fingerprint is exactly 16 upper-case hex digits.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{16}$"))
                .match(fingerprint.left(16))
                .hasMatch());
}

// The rows cover a reachable server, a password refused at login, and a login with no database,
// where the failure comes from the statistics queries instead.
void tst_FrmConfigDB::testConnection_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("reachable") << "" << true << true << QString();
    QTest::newRow("refused password") << "mala" << true << false << "Access denied";
    // The login succeeds, but the statistics need the practice's tables.
    QTest::newRow("no database") << "" << false << false << "No database selected";
}

void tst_FrmConfigDB::testConnection() {
    QFETCH(QString, password);
    QFETCH(bool, withDatabase);
    QFETCH(bool, succeeds);
    QFETCH(QString, errorPart);
    TestDataModule module;
    // Two visits make the success summary show a count that is not zero, "Visitas: 2".
    module.Schema().exec(QStringLiteral("INSERT INTO gm_visitas (ID) VALUES (1), (2)"));
    QString errorMsg;
    QVERIFY2(dmMain->ConnectDatabase(errorMsg), qPrintable(errorMsg));
    const QByteArray fileBefore = FileBytes(dmMain->ConfigFilePath());
    MessageBoxes::TestHook boxes;
    TfrmConfigDB dlg(nullptr);
    dlg.show();
    Fill(dlg, "edtPassword", password);
    if (!withDatabase)
        Fill(dlg, "edtDatabase", QString());
    // An inactivity change that testing must not adopt.
    Fill(dlg, "edtInactividad", QStringLiteral("99"));

    // Tests the settings in the controls without saving them.
    Click(dlg, "btnProbar");

    QCOMPARE(boxes.shown().size(), 1);
    const MessageBoxes::Shown box = boxes.shown().first();
    auto* status = Control<QLabel>(&dlg, "lblEstadoConexion");
    if (succeeds) {
        QCOMPARE(box.kind, MessageBoxes::Kind::Information);
        // The engine text varies by server and is matched by [^|]+, but the counts must match the
        // seeded tables exactly.
        const QRegularExpression summary(QStringLiteral(
            "^Conexión exitosa con la base de datos clínica Merolan Salud:\n\nMotor: [^|]+ \\| "
            "Pacientes: 0 \\| Visitas: 2 \\| Documentos: 0$"));
        QVERIFY2(summary.match(box.text).hasMatch(), qPrintable(box.text));
        QCOMPARE(status->text(), QStringLiteral("Conexión verificada correctamente"));
        QCOMPARE(TextColor(status), QColor(QRgb(0x1E7D28)));
    } else {
        QCOMPARE(box.kind, MessageBoxes::Kind::Error);
        QVERIFY2(
            box.text.startsWith(QStringLiteral("No se pudo conectar con la base de datos:\n")) &&
                box.text.contains(errorPart),
            qPrintable(box.text));
        QCOMPARE(status->text(), QStringLiteral("Error al conectar con el servidor"));
        QCOMPARE(TextColor(status), QColor(QRgb(0xFF0000)));
    }
    // A test changes nothing: not the settings, not the file, not the live connection.
    QVERIFY(dlg.isVisible());
    QCOMPARE(dmMain->Config(), module.ReachableConfig());
    QCOMPARE(FileBytes(dmMain->ConfigFilePath()), fileBefore);
    QVERIFY(dmMain->FDConn.IsConnected());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_FrmConfigDB::browseForClientLibrary() {
    TestDataModule module;
    // Queues answers for the file dialog and records each request instead of opening a real one.
    FileDialogs::TestHook files;
    TfrmConfigDB dlg(nullptr);
    dlg.show();
    Fill(dlg, "edtVendorLib", QString());
    const QString chosen = QStringLiteral("/opt/cliente/libmariadb.so.3");
    files.queueFileName(chosen);
    Click(dlg, "btnBuscarLib");
    QCOMPARE(Text(dlg, "edtVendorLib"), chosen);

    // A cancelled file dialog leaves the field as it was.
    files.queueCancel();
    Click(dlg, "btnBuscarLib");
    QCOMPARE(Text(dlg, "edtVendorLib"), chosen);

    QCOMPARE(files.requests().size(), 2);
    QCOMPARE(files.requests()[0].kind, FileDialogs::Kind::Open);
    QCOMPARE(files.requests()[0].presetName, QString());
    // The second request starts from the field's current text, and the first from the emptied
    // field.
    QCOMPARE(files.requests()[1].presetName, chosen);
    // Browsing only edits the field; the settings in force do not change.
    QCOMPARE(dmMain->Config(), module.ReachableConfig());

    // toNameFilters turns the stored filter into the toolkit's name filters. Two are expected: the
    // client library and everything.
    const QStringList filters = FileDialogs::toNameFilters(files.requests()[0].filter);
    QCOMPARE(filters.size(), 2);
    QVERIFY2(filters[0].startsWith(QStringLiteral("Librería Cliente MySQL (libmysql.dll")),
             qPrintable(filters[0]));
    QVERIFY2(filters[1].startsWith(QStringLiteral("Todos (*.*)")), qPrintable(filters[1]));
    const QStringList library = Patterns(filters[0]);
    const QStringList everything = Patterns(filters[1]);
    // The library patterns must match the client library's names on both platforms but not an
    // unrelated shared object. The catch-all must also match a name with no dot.
    QVERIFY(QDir::match(library, QStringLiteral("libmariadb.so.3")));
    QVERIFY(QDir::match(library, QStringLiteral("libmysql.dll")));
    QVERIFY(!QDir::match(library, QStringLiteral("libsqlite3.so.0")));
    QVERIFY(QDir::match(everything, QStringLiteral("libsqlite3.so.0")));
    QVERIFY(QDir::match(everything, QStringLiteral("LEEME")));
}

void tst_FrmConfigDB::fileWriteErrorKeepsDialogOpen() {
    TestDataModule module;
    MessageBoxes::TestHook boxes;
    TfrmConfigDB dlg(nullptr);
    dlg.show();
    // A directory where the file should go makes the write fail.
    QVERIFY(QFile::remove(dmMain->ConfigFilePath()));
    QVERIFY(QDir().mkdir(dmMain->ConfigFilePath()));
    Fill(dlg, "edtInactividad", QStringLiteral("33"));

    Click(dlg, "btnGuardar");

    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().kind, MessageBoxes::Kind::Error);
    // The error box uses the application title as its caption and names the path that could not be
    // written.
    QCOMPARE(boxes.shown().first().caption, ApplicationTitle());
    QVERIFY2(boxes.shown().first().text.contains(dmMain->ConfigFilePath()),
             qPrintable(boxes.shown().first().text));
    QVERIFY(dlg.isVisible());
    QVERIFY(!QGuiApplication::overrideCursor());
    // The new values were adopted before the write was tried.
    QCOMPARE(dmMain->Config().InactivityMinutes, 33);
}

void tst_FrmConfigDB::enterSavesAndEscapeCancels() {
    TestDataModule module;
    MessageBoxes::TestHook boxes;
    TfrmConfigDB dlg(nullptr);
    dlg.show();
    auto* host = Control<QLineEdit>(&dlg, "edtHost");
    // With the host empty, the save fails validation, so the effect of Enter shows up as the
    // warning box while the dialog stays open.
    host->clear();
    // Enter in a line edit triggers the default button, btnGuardar.
    QTest::keyClick(host, Qt::Key_Return);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().text,
             QStringLiteral("Por favor complete Servidor, Base de Datos y Usuario."));

    // Escape rejects the dialog, which hides it and sets the Rejected result.
    QTest::keyClick(host, Qt::Key_Escape);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());

    // Enter on a button that has the focus presses that button, not the default one.
    TfrmConfigDB cancelling(nullptr);
    cancelling.show();
    Fill(cancelling, "edtInactividad", QStringLiteral("77"));
    QTest::keyClick(Control<QPushButton>(&cancelling, "btnCancelar"), Qt::Key_Return);
    QCOMPARE(cancelling.result(), int(QDialog::Rejected));
    // Still one box: the cancel never tried to save.
    QCOMPARE(boxes.shown().size(), 1);
    // The 77 minutes typed before cancelling were not adopted.
    QCOMPARE(dmMain->Config(), module.ReachableConfig());
}

QTEST_MAIN(tst_FrmConfigDB)
#include "tst_FrmConfigDB.moc"
