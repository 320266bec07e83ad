/*
 * Drives the sign-in dialog against a seeded schema and checks who ends up signed in on dmMain,
 * which rows reach the audit table gl_tabla, and which message boxes appear. The dialog fills its
 * practitioner list after it is shown, so ShowListed waits for the combo before any test acts.
 * Stored passwords come in plain, legacy and salted forms, and a success may upgrade them to the
 * salted form. Failures are counted per dialog across entries, and the fifth closes it. When the
 * connection is refused, the dialog opens the configuration dialog modally, and answerNextModal
 * answers it from inside the test.
 */
#include "DialogTestSupport.h"
#include "ModalAnswer.h"

#include "AppFonts.h"
#include "MessageBoxes.h"
#include "uDMMain.h"
#include "uFrmConfigDB.h"
#include "uFrmLogin.h"
#include "uSecurityCrypto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace dialogtest;

namespace {

// Four practitioners: a legacy password (1), none at all (2), plain text with blanks around
// every text (3) and an inactive one (4).
QString PractitionersSql() {
    // Row 3's stored name starts with blanks, which puts it first in the server's order. Row 2 has
    // an empty specialty and NULL registration and blocked flag. Row 4 is inactive, and row 1's
    // password is in the legacy form of its text.
    return QStringLiteral(
               "INSERT INTO gm_medicos (ID, NOMBRE, ESPECIALIDAD, COLEGIADO, ACTIVO, CONTRAS, "
               "BLOQUEADO) VALUES "
               "(3, '  Zoe Vidal  ', ' Pediatría ', ' 28/3003 ', 'S', ' zeta ', 'N'),"
               "(1, 'Ana Ruiz', 'Cardiología', '28/1001', 'S', '%1', 'N'),"
               "(2, 'Bruno Soler', '', NULL, 'S', '', NULL),"
               "(4, 'Carmen Ortiz', 'Dermatología', '28/4004', 'N', 'historica', 'N')")
        .arg(LegacyStoredForm("Clave1"));
}

// Audit USUARIO value when no practitioner holds the session, as for failures before any sign-in
// and for the administrator's own sign-in.
const QString NoUsuario = QStringLiteral("-1");
// Text of the last entry, whose item data is 0.
const QString AdministratorText = QStringLiteral("ADMINISTRACIÓN GENERAL / DIRECCIÓN MÉDICA");

// Renders each entry as text=data, for example the administrator entry followed by "=0", so one
// list comparison checks both order and the id behind each text.
QStringList Entries(const QComboBox* ACombo) {
    QStringList entries;
    for (int i = 0; i < ACombo->count(); ++i)
        entries
            << QStringLiteral("%1=%2").arg(ACombo->itemText(i)).arg(ACombo->itemData(i).toInt());
    return entries;
}

// Shows the dialog and waits for its first listing.
bool ShowListed(TfrmLogin& ADialog) {
    ADialog.show();
    const auto* combo = Control<QComboBox>(&ADialog, "cmbMedico");
    // qWaitFor keeps processing events for up to ten seconds. A false result means the list never
    // filled, which QVERIFY then reports.
    return QTest::qWaitFor([combo] { return combo->count() > 0; }, 10000);
}

void Choose(TfrmLogin& ADialog, int AId) {
    auto* combo = Control<QComboBox>(&ADialog, "cmbMedico");
    // findData returns -1 for an id not in the list, and setting index -1 leaves no entry
    // selected.
    combo->setCurrentIndex(combo->findData(AId));
}

// clear removes an earlier attempt and keyClicks types character by character, so the field ends
// up holding exactly APassword.
void TrySignIn(TfrmLogin& ADialog, int AId, const QString& APassword) {
    Choose(ADialog, AId);
    auto* password = Control<QLineEdit>(&ADialog, "edtPassword");
    password->clear();
    QTest::keyClicks(password, APassword);
    QTest::mouseClick(Control<QPushButton>(&ADialog, "btnEntrar"), Qt::LeftButton);
}

QList<QStringList> AuditRows(const testsupport::TestSchema& ASchema) {
    return ASchema.rows(
        QStringLiteral("SELECT USUARIO, ACCION, COMENTARIO FROM gl_tabla ORDER BY ID"));
}

QStringList Texts(const MessageBoxes::TestHook& ABoxes) {
    QStringList texts;
    for (const MessageBoxes::Shown& box : ABoxes.shown())
        texts << box.text;
    return texts;
}

// Expected warning for the n-th counted failure out of five.
QString IncorrectText(int AAttempt) {
    return QStringLiteral("Contraseña médica incorrecta (Intento %1 de 5).").arg(AAttempt);
}

// Audit comment for a failed attempt: the chosen entry's id and the attempt number.
QString FailedComment(int AId, int AAttempt) {
    return QStringLiteral("LOGIN_FALLIDO MEDICO=%1 INTENTO=%2").arg(AId).arg(AAttempt);
}

} // namespace

class tst_FrmLogin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void windowShape();
    void listsPractitionersThenAdministrator();
    void signsIn_data();
    void signsIn();
    void refusesWrongPassword_data();
    void refusesWrongPassword();
    void blockedAccountIsNeitherCountedNorAudited_data();
    void blockedAccountIsNeitherCountedNorAudited();
    void fifthFailureClosesWithCancel();
    void newShowingStartsAtZeroUnderTheLockedSession();
    void upgradesPassword_data();
    void upgradesPassword();
    void leavesPasswordAlone_data();
    void leavesPasswordAlone();
    void enterSignsInAndEscapeLeaves();
    void withoutConnectionOffersConfiguration();
    void configurationRepairsTheConnection();

private:
    std::unique_ptr<PrivateConfigHome> FConfigHome;
};

void tst_FrmLogin::initTestCase() {
    FConfigHome = std::make_unique<PrivateConfigHome>();
    AppFonts::install();
}

void tst_FrmLogin::windowShape() {
    TestDataModule module;
    MessageBoxes::TestHook boxes;
    // Built with no parent, so it is a top-level window, as the checks below confirm.
    TfrmLogin dlg;
    QVERIFY(ShowListed(dlg));

    QCOMPARE(dlg.windowTitle(), QStringLiteral("Merolan Salud - Control de Acceso Médico RGPD"));
    QCOMPARE(dlg.size(), QSize(500, 365));
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    QVERIFY(!dlg.parentWidget());
    // A fixed-size top-level window with a minimise button and no maximise button.
    QCOMPARE(dlg.windowType(), Qt::Window);
    QVERIFY(dlg.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(dlg.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(Control<QFrame>(&dlg, "pnlTop")->height(), 72);
    QCOMPARE(Control<QFrame>(&dlg, "pnlBottom")->height(), 58);
    QCOMPARE(Control<QFrame>(&dlg, "pnlTop")->palette().color(QPalette::Window),
             QColor(QRgb(0x12264C)));
    QCOMPARE(Control<QFrame>(&dlg, "pnlBottom")->palette().color(QPalette::Window),
             QColor(QRgb(0xF3F3F3)));
    QVERIFY(Control<QPushButton>(&dlg, "btnEntrar")->isDefault());
    QVERIFY(Control<QCheckBox>(&dlg, "chkUpgradeSHA256")->isChecked());
    QVERIFY(!Control<QCheckBox>(&dlg, "chkMostrarTodos")->isChecked());
    QCOMPARE(Control<QLineEdit>(&dlg, "edtPassword")->echoMode(), QLineEdit::Password);

    // The same walk round the focus chain as in the configuration test, starting from the
    // practitioner combo.
    QStringList focusOrder;
    QWidget* widget = Control<QComboBox>(&dlg, "cmbMedico");
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            focusOrder << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != Control<QComboBox>(&dlg, "cmbMedico"));
    QCOMPARE(focusOrder, (QStringList{"cmbMedico", "chkMostrarTodos", "edtPassword",
                                      "chkUpgradeSHA256", "btnConfigDB", "btnEntrar", "btnSalir"}));
    QVERIFY(boxes.isEmpty());
}

void tst_FrmLogin::listsPractitionersThenAdministrator() {
    TestDataModule module;
    module.Schema().exec(PractitionersSql());
    MessageBoxes::TestHook boxes;
    TfrmLogin dlg;
    QVERIFY(ShowListed(dlg));
    auto* combo = Control<QComboBox>(&dlg, "cmbMedico");
    auto* profile = Control<QLabel>(&dlg, "lblEspecialidad");
    auto* status = Control<QLabel>(&dlg, "lblEstadoBD");

    QCOMPARE(status->text(),
             QStringLiteral("Conectado de forma segura a %1 (127.0.0.1) | Config: merolan_db.enc")
                 .arg(module.Schema().name()));
    QCOMPARE(TextColor(status), QColor(QRgb(0x1E7D28)));
    // The server orders the names as stored, blanks included; the entries show them trimmed.
    QCOMPARE(Entries(combo), (QStringList{"Zoe Vidal — Pediatría=3", "Ana Ruiz — Cardiología=1",
                                          "Bruno Soler=2", AdministratorText + "=0"}));
    // The first entry is selected after listing, so the profile line shows that practitioner's
    // trimmed details.
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(profile->text(),
             QStringLiteral(
                 "Especialidad: Pediatría | Colegiado: 28/3003 | Clave: Protegido con clave"));

    // An empty specialty and a NULL registration show as "General" and "S/N", and an empty stored
    // password shows as needing none.
    Choose(dlg, 2);
    QCOMPARE(profile->text(),
             QStringLiteral("Especialidad: General | Colegiado: S/N | Clave: Sin clave requerida"));
    Choose(dlg, 1);
    QCOMPARE(profile->text(),
             QStringLiteral(
                 "Especialidad: Cardiología | Colegiado: 28/1001 | Clave: Protegido con clave"));
    Choose(dlg, 0);
    QCOMPARE(profile->text(), QStringLiteral("Perfil: Administración y Auditoría RGPD de Clínica"));

    // Showing everyone adds the inactive practitioner in the same order, still before the
    // administrator, and the first entry stays selected.
    QTest::mouseClick(Control<QCheckBox>(&dlg, "chkMostrarTodos"), Qt::LeftButton);
    QCOMPARE(Entries(combo),
             (QStringList{"Zoe Vidal — Pediatría=3", "Ana Ruiz — Cardiología=1", "Bruno Soler=2",
                          "Carmen Ortiz — Dermatología=4", AdministratorText + "=0"}));
    QCOMPARE(combo->currentIndex(), 0);

    // A former practitioner listed this way signs in like any other.
    TrySignIn(dlg, 4, QStringLiteral("historica"));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dmMain->CurrentDoctorID(), 4);
    QVERIFY(boxes.isEmpty());
}

// Each row gives extra SQL run after seeding, the entry chosen, the text typed, the expected
// session fields (id, name, specialty, registration) and the audit comment. The rows show that
// matching ignores letter case in every stored form, and also ignores blanks around a plain-text
// password.
void tst_FrmLogin::signsIn_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("session");
    QTest::addColumn<QString>("comment");

    const QStringList zoe{"3", "Zoe Vidal", "Pediatría", "28/3003"};
    const QStringList ana{"1", "Ana Ruiz", "Cardiología", "28/1001"};
    // Stored blanks and NULL become empty session fields, unlike the profile line, which shows
    // defaults.
    const QStringList bruno{"2", "Bruno Soler", "", ""};
    // The administrator's session uses id -1 and fixed texts instead of a gm_medicos row.
    const QStringList admin{"-1", "ADMINISTRADOR RGPD", "DIRECCIÓN CLÍNICA", "ADM"};
    const QString zoeOk = QStringLiteral("LOGIN_OK MEDICO=3 (Zoe Vidal)");
    const QString brunoOk = QStringLiteral("LOGIN_OK MEDICO=2 (Bruno Soler)");
    const QString adminOk = QStringLiteral("LOGIN_OK PERFIL=ADMINISTRADOR");

    QTest::newRow("plain text, other case and blanks")
        << QString() << 3 << " ZETA " << zoe << zoeOk;
    QTest::newRow("legacy form") << QString() << 1 << "clave1" << ana
                                 << QStringLiteral("LOGIN_OK MEDICO=1 (Ana Ruiz)");
    QTest::newRow("salted form") << QStringLiteral(
                                        "UPDATE gm_medicos SET CONTRAS = '%1' WHERE ID = 3")
                                        .arg(HashPasswordSHA256("sal y pimienta"))
                                 << 3 << "Sal y Pimienta" << zoe << zoeOk;
    QTest::newRow("empty stored password") << QString() << 2 << "" << bruno << brunoOk;
    // The legacy form of the empty password, even lower-cased, counts as no password.
    QTest::newRow("blank sentinel")
        << QStringLiteral("UPDATE gm_medicos SET CONTRAS = '%1' WHERE ID = 2")
               .arg(LegacyStoredForm("").toLower())
        << 2 << "" << bruno << brunoOk;
    // Only S or s blocks an account; any other flag lets the sign-in through.
    QTest::newRow("blocked flag other than S")
        << QStringLiteral("UPDATE gm_medicos SET BLOQUEADO = 'X' WHERE ID = 3") << 3 << "zeta"
        << zoe << zoeOk;
    QTest::newRow("administrator, plain password")
        << QStringLiteral("INSERT INTO gm_config (ID, PWDADM) VALUES (1, 'jefe')") << 0 << "JEFE"
        << admin << adminOk;
    QTest::newRow("administrator, salted password")
        << QStringLiteral("INSERT INTO gm_config (ID, PWDADM) VALUES (1, '%1')")
               .arg(HashPasswordSHA256("jefe"))
        << 0 << "jefe" << admin << adminOk;
    // With no gm_config row, the administrator signs in with an empty password.
    QTest::newRow("administrator without a gm_config row")
        << QString() << 0 << "" << admin << adminOk;
    QTest::newRow("administrator with an empty stored password")
        << QStringLiteral("INSERT INTO gm_config (ID, PWDADM) VALUES (1, '')") << 0 << "" << admin
        << adminOk;
    // A practitioner row keyed 0 carries the administrator's 0 and takes the administrator's path.
    QTest::newRow("practitioner keyed 0")
        << QStringLiteral("INSERT INTO gm_medicos (ID, NOMBRE, ACTIVO, CONTRAS) VALUES "
                          "(0, 'Cero', 'S', 'cero'); INSERT INTO gm_config VALUES (1, 'jefe')")
        << 0 << "jefe" << admin << adminOk;
}

void tst_FrmLogin::signsIn() {
    QFETCH(QString, setup);
    QFETCH(int, entry);
    QFETCH(QString, typed);
    QFETCH(QStringList, session);
    QFETCH(QString, comment);

    TestDataModule module;
    module.Schema().exec(PractitionersSql());
    if (!setup.isEmpty())
        module.Schema().exec(setup);
    MessageBoxes::TestHook boxes;
    TfrmLogin dlg;
    QVERIFY(ShowListed(dlg));
    // Long enough without activity that the session would lock at once without a new start.
    module.Clock().Advance(11 * 60 * 1000);
    // Expired first, so the later not-expired check shows the sign-in restarted the session timer.
    QVERIFY(dmMain->IsSessionExpired());

    TrySignIn(dlg, entry, typed);

    // Comparing texts rather than a count makes a failure print any unexpected box.
    QCOMPARE(Texts(boxes), QStringList());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    QCOMPARE((QStringList{QString::number(dmMain->CurrentDoctorID()), dmMain->CurrentDoctorName(),
                          dmMain->CurrentDoctorSpecialty(), dmMain->CurrentDoctorColegiado()}),
             session);
    QVERIFY(!dmMain->IsSessionExpired());
    // One audit row: the session id as user (-1 for the administrator), action 1, and the row's
    // comment.
    QCOMPARE(AuditRows(module.Schema()), (QList<QStringList>{{session[0], "1", comment}}));
}

// Each row gives setup SQL, SQL run after listing, the entry and the typed text. Every row must be
// refused as the first counted failure.
void tst_FrmLogin::refusesWrongPassword_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("afterListing");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("typed");

    QTest::newRow("plain text") << QString() << QString() << 3 << "zet a";
    QTest::newRow("legacy form") << QString() << QString() << 1 << "clave2";
    QTest::newRow("no stored password, one typed") << QString() << QString() << 2 << "algo";
    QTest::newRow("administrator without a row, password typed")
        << QString() << QString() << 0 << "jefe";
    QTest::newRow("administrator with a password, none typed")
        << QStringLiteral("INSERT INTO gm_config (ID, PWDADM) VALUES (1, 'jefe')") << QString() << 0
        << "";
    // Deleted after the list was filled, so the entry is still offered but the check finds no
    // practitioner and counts a failure.
    QTest::newRow("practitioner removed after listing")
        << QString() << QStringLiteral("DELETE FROM gm_medicos WHERE ID = 3") << 3 << "zeta";
}

void tst_FrmLogin::refusesWrongPassword() {
    QFETCH(QString, setup);
    QFETCH(QString, afterListing);
    QFETCH(int, entry);
    QFETCH(QString, typed);

    TestDataModule module;
    module.Schema().exec(PractitionersSql());
    if (!setup.isEmpty())
        module.Schema().exec(setup);
    MessageBoxes::TestHook boxes;
    TfrmLogin dlg;
    QVERIFY(ShowListed(dlg));
    if (!afterListing.isEmpty())
        module.Schema().exec(afterListing);

    TrySignIn(dlg, entry, typed);

    QCOMPARE(Texts(boxes), QStringList{IncorrectText(1)});
    QCOMPARE(boxes.shown().first().kind, MessageBoxes::Kind::Warning);
    QVERIFY(dlg.isVisible());
    // A refusal leaves the typed password in the field.
    QCOMPARE(Control<QLineEdit>(&dlg, "edtPassword")->text(), typed);
    QCOMPARE(dmMain->CurrentDoctorID(), -1);
    // Without a session, the id stays -1 and the name is the placeholder.
    QCOMPARE(dmMain->CurrentDoctorName(), QStringLiteral("SIN AUTENTICAR"));
    QCOMPARE(AuditRows(module.Schema()),
             (QList<QStringList>{{NoUsuario, "1", FailedComment(entry, 1)}}));
}

void tst_FrmLogin::blockedAccountIsNeitherCountedNorAudited_data() {
    QTest::addColumn<QString>("flag");
    QTest::newRow("S") << "S";
    QTest::newRow("lower-case s") << "s";
}

void tst_FrmLogin::blockedAccountIsNeitherCountedNorAudited() {
    QFETCH(QString, flag);
    TestDataModule module;
    module.Schema().exec(PractitionersSql());
    module.Schema().exec(
        QStringLiteral("UPDATE gm_medicos SET BLOQUEADO = '%1' WHERE ID = 3").arg(flag));
    MessageBoxes::TestHook boxes;
    TfrmLogin dlg;
    QVERIFY(ShowListed(dlg));

    TrySignIn(dlg, 3, QStringLiteral("zeta"));
    QCOMPARE(Texts(boxes),
             QStringList{"Esta cuenta de facultativo se encuentra bloqueada por seguridad."});
    QCOMPARE(boxes.shown().first().kind, MessageBoxes::Kind::Error);
    QVERIFY(dlg.isVisible());
    // No audit row: a blocked account is refused before any counting or recording.
    QCOMPARE(AuditRows(module.Schema()), QList<QStringList>());
    QCOMPARE(dmMain->CurrentDoctorID(), -1);

    // The refusal did not count: the next failure is the first.
    TrySignIn(dlg, 1, QStringLiteral("otra"));
    QCOMPARE(boxes.shown().last().text, IncorrectText(1));
}

void tst_FrmLogin::fifthFailureClosesWithCancel() {
    TestDataModule module;
    module.Schema().exec(PractitionersSql());
    MessageBoxes::TestHook boxes;
    TfrmLogin dlg;
    QVERIFY(ShowListed(dlg));

    // Failures on different entries, the administrator's included, add up.
    const QList<int> entries{3, 0, 1, 3, 2};
    QList<QStringList> expectedAudit;
    // Attempt n uses entries[n-1]. The first four each warn with the running count, and the fifth
    // shows an error and closes the dialog instead.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        TrySignIn(dlg, entries[attempt - 1], QStringLiteral("mala"));
        expectedAudit << QStringList{NoUsuario, "1", FailedComment(entries[attempt - 1], attempt)};
        if (attempt < 5) {
            QCOMPARE(boxes.shown().last().text, IncorrectText(attempt));
            QVERIFY(dlg.isVisible());
        }
    }

    QCOMPARE(boxes.shown().size(), 5);
    QCOMPARE(boxes.shown().last().kind, MessageBoxes::Kind::Error);
    QCOMPARE(boxes.shown().last().text,
             QStringLiteral("Se ha superado el número máximo de intentos de acceso permitidos."));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(dmMain->CurrentDoctorID(), -1);
    QCOMPARE(AuditRows(module.Schema()), expectedAudit);
}

// A lock shows a fresh dialog while the locked practitioner is still the session's: its
// failures start again at one and are recorded under that practitioner.
void tst_FrmLogin::newShowingStartsAtZeroUnderTheLockedSession() {
    TestDataModule module;
    module.Schema().exec(PractitionersSql());
    MessageBoxes::TestHook boxes;
    {
        // Scoped so the first dialog is destroyed before the lock dialog is built, while the
        // session it created stays.
        TfrmLogin first;
        QVERIFY(ShowListed(first));
        TrySignIn(first, 3, QStringLiteral("mala"));
        // One failure, then a success. The failure counted here does not carry over to the next
        // dialog.
        TrySignIn(first, 3, QStringLiteral("zeta"));
        QCOMPARE(first.result(), int(QDialog::Accepted));
    }
    TfrmLogin lock;
    QVERIFY(ShowListed(lock));
    TrySignIn(lock, 1, QStringLiteral("mala"));
    QCOMPARE(boxes.shown().last().text, IncorrectText(1));
    // A failed attempt leaves the existing session untouched.
    QCOMPARE(dmMain->CurrentDoctorID(), 3);
    QCOMPARE(dmMain->CurrentDoctorName(), QStringLiteral("Zoe Vidal"));

    // The administrator's sign-in replaces the practitioner's session.
    TrySignIn(lock, 0, QString());
    QCOMPARE(lock.result(), int(QDialog::Accepted));
    QCOMPARE(dmMain->CurrentDoctorID(), -1);
    // Each row is recorded under whoever holds the session at that moment: -1 before the first
    // sign-in, 3 while that session lasts, and -1 for the administrator's success.
    QCOMPARE(AuditRows(module.Schema()),
             (QList<QStringList>{{NoUsuario, "1", FailedComment(3, 1)},
                                 {"3", "1", "LOGIN_OK MEDICO=3 (Zoe Vidal)"},
                                 {"3", "1", FailedComment(1, 1)},
                                 {NoUsuario, "1", "LOGIN_OK PERFIL=ADMINISTRADOR"}}));
}

// Both unsalted forms are upgraded on a successful sign-in, since the upgrade box is ticked by
// default.
void tst_FrmLogin::upgradesPassword_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("typed");
    QTest::newRow("plain text") << 3 << "Zeta";
    QTest::newRow("legacy form") << 1 << "clave1";
}

void tst_FrmLogin::upgradesPassword() {
    QFETCH(int, entry);
    QFETCH(QString, typed);
    TestDataModule module;
    module.Schema().exec(PractitionersSql());
    MessageBoxes::TestHook boxes;
    const QString rowSql =
        QStringLiteral("SELECT CONTRAS, TIMESTAMPDIFF(SECOND, UACPWDFECHA, NOW()) FROM gm_medicos "
                       "WHERE ID = %1")
            .arg(entry);
    {
        TfrmLogin dlg;
        QVERIFY(ShowListed(dlg));
        TrySignIn(dlg, entry, typed);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    // value(0) yields an empty list if the row is missing, and the size check then fails.
    const QStringList upgraded = module.Schema().rows(rowSql).value(0);
    QCOMPARE(upgraded.size(), 2);
    // The salted value written by the upgrade is 29 characters with an upper-case S$ prefix, and
    // VerifyPassword must accept the typed text against it.
    QCOMPARE(upgraded[0].size(), 29);
    QVERIFY2(upgraded[0].startsWith("S$") && upgraded[0] == upgraded[0].toUpper(),
             qPrintable(upgraded[0]));
    QVERIFY(VerifyPassword(typed, upgraded[0]));
    // The second column is the seconds since UACPWDFECHA. Under two minutes shows the upgrade
    // stamped the current time, and "NULL" would mean it was never set.
    QVERIFY2(upgraded[1] != "NULL" && upgraded[1].toInt() >= 0 && upgraded[1].toInt() < 120,
             qPrintable(upgraded[1]));

    // The same password opens the account again, and the salted value stays as it is.
    TfrmLogin again;
    QVERIFY(ShowListed(again));
    TrySignIn(again, entry, typed);
    QCOMPARE(again.result(), int(QDialog::Accepted));
    // A second sign-in must not salt again a value that is already salted.
    QCOMPARE(module.Schema().rows(rowSql).value(0).value(0), upgraded[0]);
    QVERIFY(boxes.isEmpty());
}

// Cases where a successful sign-in must leave CONTRAS and UACPWDFECHA as they were: upgrade
// unticked, a value already salted, no password typed, and blanks typed against the legacy empty
// form.
void tst_FrmLogin::leavesPasswordAlone_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("upgrade");

    QTest::newRow("upgrade unchecked") << QString() << 3 << "zeta" << false;
    QTest::newRow("already salted")
        << QStringLiteral("UPDATE gm_medicos SET CONTRAS = '%1' WHERE ID = 3")
               .arg(HashPasswordSHA256("zeta"))
        << 3 << "zeta" << true;
    QTest::newRow("no password typed") << QString() << 2 << "" << true;
    // Typed blanks are trimmed to the empty password, which matches the legacy empty form without
    // an upgrade.
    QTest::newRow("blank sentinel, blanks typed")
        << QStringLiteral("UPDATE gm_medicos SET CONTRAS = '%1' WHERE ID = 2")
               .arg(LegacyStoredForm(""))
        << 2 << "   " << true;
}

void tst_FrmLogin::leavesPasswordAlone() {
    QFETCH(QString, setup);
    QFETCH(int, entry);
    QFETCH(QString, typed);
    QFETCH(bool, upgrade);
    TestDataModule module;
    module.Schema().exec(PractitionersSql());
    if (!setup.isEmpty())
        module.Schema().exec(setup);
    const QString rowSql =
        QStringLiteral("SELECT CONTRAS, UACPWDFECHA FROM gm_medicos WHERE ID = %1").arg(entry);
    const QList<QStringList> before = module.Schema().rows(rowSql);
    MessageBoxes::TestHook boxes;
    TfrmLogin dlg;
    QVERIFY(ShowListed(dlg));
    if (!upgrade)
        QTest::mouseClick(Control<QCheckBox>(&dlg, "chkUpgradeSHA256"), Qt::LeftButton);

    TrySignIn(dlg, entry, typed);

    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(module.Schema().rows(rowSql), before);
    // UACPWDFECHA starts as NULL for these rows, so an unchanged row means it was never stamped.
    QCOMPARE(before.value(0).value(1), QStringLiteral("NULL"));
}

void tst_FrmLogin::enterSignsInAndEscapeLeaves() {
    TestDataModule module;
    module.Schema().exec(PractitionersSql());
    MessageBoxes::TestHook boxes;

    TfrmLogin leaving;
    QVERIFY(ShowListed(leaving));
    // Escape in any control rejects the dialog.
    QTest::keyClick(Control<QComboBox>(&leaving, "cmbMedico"), Qt::Key_Escape);
    QCOMPARE(leaving.result(), int(QDialog::Rejected));
    QVERIFY(!leaving.isVisible());

    TfrmLogin entering;
    QVERIFY(ShowListed(entering));
    Choose(entering, 3);
    auto* password = Control<QLineEdit>(&entering, "edtPassword");
    QTest::keyClicks(password, QStringLiteral("zeta"));
    // Enter in the password field triggers the default button, btnEntrar.
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(entering.result(), int(QDialog::Accepted));
    QCOMPARE(dmMain->CurrentDoctorID(), 3);
    QCOMPARE(AuditRows(module.Schema()),
             (QList<QStringList>{{"3", "1", "LOGIN_OK MEDICO=3 (Zoe Vidal)"}}));
    QVERIFY(boxes.isEmpty());
}

void tst_FrmLogin::withoutConnectionOffersConfiguration() {
    // Refused start: the connection attempt the dialog makes when shown fails.
    TestDataModule module(TestDataModule::Start::Refused);
    module.Schema().exec(PractitionersSql());
    MessageBoxes::TestHook boxes;
    TfrmLogin dlg;
    int configShown = 0;
    // Answers the configuration dialog that the sign-in dialog opens modally. It counts each
    // opening, checks the sign-in dialog is its parent, and cancels it so control returns.
    const auto cancelConfig = [&configShown, &dlg](TfrmConfigDB* AConfig) {
        ++configShown;
        QCOMPARE(AConfig->parentWidget(), &dlg);
        QTest::mouseClick(Control<QPushButton>(AConfig, "btnCancelar"), Qt::LeftButton);
    };
    // Registered before show, because showing is what leads to the modal.
    answerNextModal<TfrmConfigDB>(cancelConfig);
    dlg.show();
    // QTRY_COMPARE keeps processing events until the modal has been answered.
    QTRY_COMPARE(configShown, 1);

    QString serverError;
    // Reproduces the server's error so the warning can be matched in full.
    QVERIFY(!dmMain->ConnectDatabase(serverError));
    QVERIFY(serverError.contains("Access denied"));
    const QString warning =
        QStringLiteral("No se pudo establecer conexión con la base de datos clínica:\n") +
        serverError +
        QStringLiteral("\n\nSe abrirá el asistente de Configuración Encriptada de Base de Datos.");
    QCOMPARE(Texts(boxes), QStringList{warning});
    QCOMPARE(boxes.shown().first().kind, MessageBoxes::Kind::Warning);
    auto* status = Control<QLabel>(&dlg, "lblEstadoBD");
    QCOMPARE(status->text(),
             QStringLiteral("Sin conexión a BD. Configure las credenciales encriptadas."));
    QCOMPARE(TextColor(status), QColor(QRgb(0xFF0000)));
    // Without a connection the practitioner list stays empty.
    QCOMPARE(Control<QComboBox>(&dlg, "cmbMedico")->count(), 0);

    // Signing in without a connection tries to connect again instead of asking for a choice.
    answerNextModal<TfrmConfigDB>(cancelConfig);
    QTest::mouseClick(Control<QPushButton>(&dlg, "btnEntrar"), Qt::LeftButton);
    QTRY_COMPARE(configShown, 2);
    // Each attempt shows the same warning again before offering configuration.
    QCOMPARE(Texts(boxes), (QStringList{warning, warning}));
    QVERIFY(dlg.isVisible());
    // Nothing is audited while there is no connection.
    QCOMPARE(AuditRows(module.Schema()), QList<QStringList>());
}

void tst_FrmLogin::configurationRepairsTheConnection() {
    TestDataModule module(TestDataModule::Start::Refused);
    module.Schema().exec(PractitionersSql());
    MessageBoxes::TestHook boxes;
    // The configuration dialog clears the password and saves, turning the refused settings into
    // the reachable ones, so the sign-in dialog can go on to list.
    answerNextModal<TfrmConfigDB>([](TfrmConfigDB* AConfig) {
        Control<QLineEdit>(AConfig, "edtPassword")->clear();
        QTest::mouseClick(Control<QPushButton>(AConfig, "btnGuardar"), Qt::LeftButton);
    });
    TfrmLogin dlg;
    QVERIFY(ShowListed(dlg));

    // Four entries: the three active practitioners plus the administrator.
    QCOMPARE(Control<QComboBox>(&dlg, "cmbMedico")->count(), 4);
    QCOMPARE(dmMain->Config(), module.ReachableConfig());
    // The line no longer claims there is no connection once the new settings connected.
    auto* status = Control<QLabel>(&dlg, "lblEstadoBD");
    QCOMPARE(status->text(),
             QStringLiteral("Conectado de forma segura a %1 (127.0.0.1) | Config: merolan_db.enc")
                 .arg(module.Schema().name()));
    QCOMPARE(TextColor(status), QColor(QRgb(0x1E7D28)));
    const QList<QStringList> audit = AuditRows(module.Schema());
    QCOMPARE(audit.size(), 1);
    // The only audit row is the configuration save's action 11, recorded with no user.
    QCOMPARE(audit[0].mid(0, 2), (QStringList{NoUsuario, "11"}));
    // The single box is the connection warning shown before configuration; the successful save
    // adds none.
    QCOMPARE(boxes.shown().size(), 1);

    // Entry 2 needs no password, so signing in shows the repaired connection is usable.
    TrySignIn(dlg, 2, QString());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

QTEST_MAIN(tst_FrmLogin)
#include "tst_FrmLogin.moc"
