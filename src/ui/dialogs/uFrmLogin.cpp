/*
 * Runs the sign-in window that is shown at start-up. When it is first shown, it connects to the
 * shared database through dmMain and, if that fails, opens TfrmConfigDB. It then lists the
 * practitioners, followed by one administrator entry, and describes the selected entry's profile.
 * "Iniciar Sesión" sends the chosen id either to SignInAdministrator or to SignInMedico. Both
 * check the typed password against the stored value, record the current doctor on dmMain and audit
 * the login. A refusal goes to CountFailedAttempt, whose counter FFailedAttempts closes the dialog
 * after five counted refusals and is reset each time the window is shown again.
 */
#include "uFrmLogin.h"

#include "AppFonts.h"
#include "BusyCursor.h"
#include "DialogLook.h"
#include "ElidingComboBox.h"
#include "ErrorGuard.h"
#include "MessageBoxes.h"
#include "TQuery.h"
#include "uDMMain.h"
#include "uFrmConfigDB.h"
#include "uSecurityCrypto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The administrator entry is told apart from the practitioners by the 0 it carries.
constexpr qint32 AdministratorEntryId = 0;
// The current-doctor id recorded on dmMain after an administrator sign-in; it differs from the 0
// the list entry carries.
constexpr qint32 AdministratorDoctorId = -1;
// The fifth counted refusal in one showing of the dialog closes it with reject().
constexpr int MaxFailedAttempts = 5;
// The audit code passed for both successful and failed sign-ins.
constexpr qint32 AuditLogin = 1;

using DialogLook::ConnectedColor;
using DialogLook::FooterColor;
using DialogLook::HeaderColor;
using DialogLook::SubtitleColor;
const QColor& ProfileColor = DialogLook::NoteColor;
const QColor& DisconnectedColor = DialogLook::FailedColor;
const QColor DesignStatusColor(QRgb(0x16872B));

// Used while "Incluir facultativos históricos" is unchecked; only rows whose ACTIVO is 'S' are
// listed.
const QString ActiveMedicosSql =
    QStringLiteral("SELECT ID, NOMBRE, ESPECIALIDAD, COLEGIADO, ACTIVO FROM gm_medicos WHERE "
                   "ACTIVO = 'S' ORDER BY NOMBRE ASC");
// Every practitioner. Sorting ACTIVO descending puts the 'S' rows ahead of any value that sorts
// lower, such as 'N'; names are ordered within each group.
const QString AllMedicosSql = QStringLiteral("SELECT ID, NOMBRE, ESPECIALIDAD, COLEGIADO, ACTIVO "
                                             "FROM gm_medicos ORDER BY ACTIVO DESC, NOMBRE ASC");
// CONTRAS is read here only to tell whether a password is needed; it is never shown.
const QString ProfileSql =
    QStringLiteral("SELECT ESPECIALIDAD, COLEGIADO, CONTRAS FROM gm_medicos WHERE ID = :id");
const QString AdministratorPasswordSql =
    QStringLiteral("SELECT PWDADM FROM gm_config WHERE ID = 1");
const QString SignInSql = QStringLiteral("SELECT ID, NOMBRE, ESPECIALIDAD, COLEGIADO, CONTRAS, "
                                         "BLOQUEADO FROM gm_medicos WHERE ID = :id");
// Besides replacing the stored password, this stamps UACPWDFECHA with the server's NOW().
const QString UpgradeSql =
    QStringLiteral("UPDATE gm_medicos SET CONTRAS = :c, UACPWDFECHA = NOW() WHERE ID = :id");

const QString AdministratorEntryText = QStringLiteral("ADMINISTRACIÓN GENERAL / DIRECCIÓN MÉDICA");
// Stored passwords that begin with this are treated as already salted and are never rewritten by
// NeedsUpgrade.
const QString SaltedPrefix = QStringLiteral("S$");

// Keeps a control from repainting while it is refilled, and lets it repaint again however
// the refill ends.
class SuspendedRedraw {
public:
    // The widget must outlive the guard, because the destructor turns updates back on through the
    // same pointer.
    explicit SuspendedRedraw(QWidget* AWidget) : FWidget(AWidget) {
        FWidget->setUpdatesEnabled(false);
    }
    ~SuspendedRedraw() { FWidget->setUpdatesEnabled(true); }
    SuspendedRedraw(const SuspendedRedraw&) = delete;
    SuspendedRedraw& operator=(const SuspendedRedraw&) = delete;

private:
    QWidget* FWidget;
};

// For example, "Ana" with a blank specialty gives "Ana"; "Ana" with "Cardiología" gives "Ana —
// Cardiología".
QString MedicoEntryText(const QString& ANombre, const QString& AEspecialidad) {
    const QString nombre = TrimControl(ANombre);
    const QString especialidad = TrimControl(AEspecialidad);
    return especialidad.isEmpty() ? nombre : nombre + QStringLiteral(" — ") + especialidad;
}

// For example, a COLEGIADO that is empty after trimming shows as "S/N".
QString OrDefault(const QString& AValue, const QString& ADefault) {
    const QString trimmed = TrimControl(AValue);
    return trimmed.isEmpty() ? ADefault : trimmed;
}

// Only a password that was really typed replaces a stored value that is not salted yet.
bool NeedsUpgrade(bool AAllowed, const QString& APassword, const QString& AStored) {
    // For example, typed "abc" against a stored "abc" with the box checked gives true; a stored
    // value starting "S$", a blank typed password or an unchecked box gives false.
    return AAllowed && !TrimControl(APassword).isEmpty() &&
           !TrimControl(AStored).startsWith(SaltedPrefix);
}

} // namespace

// CreateParams runs first so that the window flags are in place before any child exists. The tab
// order and handlers need every control built, and centring comes after the fixed size is known.
TfrmLogin::TfrmLogin() : QDialog(nullptr) {
    CreateParams();
    setWindowTitle(QStringLiteral("Merolan Salud - Control de Acceso Médico RGPD"));
    setFixedSize(500, 365);
    setFont(AppFonts::windowFont(13));
    DialogLook::SetBackground(this, Qt::white);
    BuildHeader();
    BuildBody();
    BuildFooter();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTop);
    layout->addWidget(pnlBody, 1);
    layout->addWidget(pnlBottom);
    SetTabOrder();
    ConnectHandlers();
    DialogLook::CentreOnScreen(this);
}

TfrmLogin::~TfrmLogin() = default;

// Start-up shows this dialog before the main window exists, so it must be a window of its
// own: no owner, and a taskbar entry of its own, which window managers give to a plain
// top-level window but may refuse to a dialog. No maximise box on a fixed-size window.
void TfrmLogin::CreateParams() {
    setParent(nullptr);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
}

void TfrmLogin::BuildHeader() {
    pnlTop = DialogLook::Panel(this, QStringLiteral("pnlTop"), HeaderColor);
    pnlTop->setFixedHeight(72);
    lblTitle = DialogLook::Label(pnlTop, QStringLiteral("lblTitle"),
                                 QStringLiteral("CENTRO MÉDICO MEROLAN SALUD"), 19, true);
    DialogLook::SetTextColor(lblTitle, Qt::white);
    lblSub = DialogLook::Label(pnlTop, QStringLiteral("lblSub"),
                               QStringLiteral("Identificación de Facultativo y Protección de "
                                              "Datos de Salud (RGPD / LOPDGDD)"),
                               12);
    DialogLook::SetTextColor(lblSub, SubtitleColor);
    auto* layout = new QVBoxLayout(pnlTop);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->setSpacing(4);
    layout->addWidget(lblTitle);
    layout->addWidget(lblSub);
}

void TfrmLogin::BuildBody() {
    pnlBody = DialogLook::Panel(this, QStringLiteral("pnlBody"), Qt::white);
    lblMedico = DialogLook::Label(pnlBody, QStringLiteral("lblMedico"),
                                  QStringLiteral("Facultativo / Profesional:"), 13, true);
    // Toggling it refills the list from the other query; the selection falls back to the first
    // entry.
    chkMostrarTodos = new QCheckBox(QStringLiteral("Incluir facultativos históricos"), pnlBody);
    chkMostrarTodos->setObjectName(QStringLiteral("chkMostrarTodos"));
    chkMostrarTodos->setFont(AppFonts::windowFont(12));
    // A practitioner's name and specialty together may be longer than the box.
    cmbMedico = new ElidingComboBox(pnlBody);
    cmbMedico->setObjectName(QStringLiteral("cmbMedico"));
    cmbMedico->setFixedHeight(26);
    lblEspecialidad = DialogLook::Label(pnlBody, QStringLiteral("lblEspecialidad"),
                                        QStringLiteral("Especialidad y Nº de Colegiado: -"), 12);
    DialogLook::SetTextColor(lblEspecialidad, ProfileColor);
    // A long specialty or registration number, a long schema or host name: the profile and
    // status lines take a second line rather than lose their ends.
    lblEspecialidad->setWordWrap(true);
    lblPassword = DialogLook::Label(pnlBody, QStringLiteral("lblPassword"),
                                    QStringLiteral("Clave de Acceso Médico:"), 13, true);
    edtPassword = DialogLook::PasswordEdit(pnlBody, QStringLiteral("edtPassword"));
    edtPassword->setFixedHeight(26);
    chkUpgradeSHA256 = new QCheckBox(
        QStringLiteral("Migrar automáticamente contraseña heredada a Hash SHA-256 con Salt"),
        pnlBody);
    chkUpgradeSHA256->setObjectName(QStringLiteral("chkUpgradeSHA256"));
    // Checked by default, so an unsalted stored password is rehashed on the first successful
    // sign-in unless it is unticked.
    chkUpgradeSHA256->setChecked(true);
    // This text stays only until ConnectAndShowStatus replaces it with the real connection state
    // and colour.
    lblEstadoBD =
        DialogLook::Label(pnlBody, QStringLiteral("lblEstadoBD"),
                          QStringLiteral("Conexión cifrada verificada (merolan_db.enc)"), 11);
    DialogLook::SetTextColor(lblEstadoBD, DesignStatusColor);
    lblEstadoBD->setWordWrap(true);

    auto* medicoRow = new QHBoxLayout;
    medicoRow->addWidget(lblMedico);
    medicoRow->addStretch(1);
    medicoRow->addWidget(chkMostrarTodos);
    auto* layout = new QVBoxLayout(pnlBody);
    layout->setContentsMargins(20, 10, 20, 6);
    layout->setSpacing(4);
    layout->addLayout(medicoRow);
    layout->addWidget(cmbMedico);
    layout->addWidget(lblEspecialidad);
    layout->addSpacing(6);
    layout->addWidget(lblPassword);
    layout->addWidget(edtPassword);
    layout->addWidget(chkUpgradeSHA256);
    layout->addSpacing(4);
    layout->addWidget(lblEstadoBD);
    layout->addStretch(1);
}

void TfrmLogin::BuildFooter() {
    pnlBottom = DialogLook::Panel(this, QStringLiteral("pnlBottom"), FooterColor);
    pnlBottom->setFixedHeight(58);
    btnConfigDB = new QPushButton(QStringLiteral("Configuración BD Cifrada..."), pnlBottom);
    btnConfigDB->setObjectName(QStringLiteral("btnConfigDB"));
    btnEntrar = new QPushButton(QStringLiteral("Iniciar Sesión"), pnlBottom);
    btnEntrar->setObjectName(QStringLiteral("btnEntrar"));
    btnEntrar->setFont(AppFonts::windowFont(13, true));
    btnSalir = new QPushButton(QStringLiteral("Salir"), pnlBottom);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    // Enter signs in from the list, the check boxes and the password box; a button that has
    // the focus takes Enter for itself, so Enter on "Salir" leaves. Esc always leaves.
    btnEntrar->setDefault(true);
    for (QPushButton* button : {btnConfigDB, btnEntrar, btnSalir})
        button->setMinimumHeight(32);
    btnEntrar->setMinimumWidth(130);
    btnSalir->setMinimumWidth(90);

    auto* layout = new QHBoxLayout(pnlBottom);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(8);
    layout->addWidget(btnConfigDB);
    layout->addStretch(1);
    layout->addWidget(btnEntrar);
    layout->addWidget(btnSalir);
}

// Focus moves top to bottom and then left to right across the footer buttons.
void TfrmLogin::SetTabOrder() {
    QWidget::setTabOrder(cmbMedico, chkMostrarTodos);
    QWidget::setTabOrder(chkMostrarTodos, edtPassword);
    QWidget::setTabOrder(edtPassword, chkUpgradeSHA256);
    QWidget::setTabOrder(chkUpgradeSHA256, btnConfigDB);
    QWidget::setTabOrder(btnConfigDB, btnEntrar);
    QWidget::setTabOrder(btnEntrar, btnSalir);
}

void TfrmLogin::ConnectHandlers() {
    connectGuarded(chkMostrarTodos, &QCheckBox::clicked, this, &TfrmLogin::chkMostrarTodosClick);
    connectGuarded(cmbMedico, &QComboBox::currentIndexChanged, this, &TfrmLogin::cmbMedicoChange);
    connectGuarded(btnConfigDB, &QPushButton::clicked, this, &TfrmLogin::btnConfigDBClick);
    connectGuarded(btnEntrar, &QPushButton::clicked, this, &TfrmLogin::btnEntrarClick);
    // "Salir" closes the dialog as Rejected without any checks.
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

// Connecting may wait for the connect timeout and may open the configuration dialog, so it
// runs once the window is on the screen rather than while it is being shown. Restoring the
// minimised window is not a new showing.
void TfrmLogin::showEvent(QShowEvent* AEvent) {
    QDialog::showEvent(AEvent);
    if (!AEvent->spontaneous())
        QTimer::singleShot(0, this, Guarded(this, [this] { FormShow(); }));
}

void TfrmLogin::FormShow() {
    // Each new showing gets five fresh attempts.
    FFailedAttempts = 0;
    ConnectAndShowStatus();
}

void TfrmLogin::ConnectAndShowStatus() {
    QString errorMsg;
    bool connected = false;
    {
        // The busy cursor is scoped to the connect call only, so it is gone before any message box
        // appears.
        BusyCursor busy;
        connected = dmMain->ConnectDatabase(errorMsg);
    }
    if (connected) {
        ShowConnectedStatus();
        LoadMedicos();
        return;
    }
    DialogLook::SetTextColor(lblEstadoBD, DisconnectedColor);
    lblEstadoBD->setText(
        QStringLiteral("Sin conexión a BD. Configure las credenciales encriptadas."));
    MessageBoxes::warning(
        this, QStringLiteral("No se pudo establecer conexión con la base de datos clínica:\n") +
                  errorMsg +
                  QStringLiteral("\n\nSe abrirá el asistente de Configuración Encriptada de "
                                 "Base de Datos."));
    // The configuration dialog only says OK once its settings are saved and connected, so
    // the status line must stop saying that there is no connection.
    if (ShowConfigDialog()) {
        ShowConnectedStatus();
        LoadMedicos();
    }
}

void TfrmLogin::ShowConnectedStatus() {
    DialogLook::SetTextColor(lblEstadoBD, ConnectedColor);
    // Reads Database and Host from dmMain's configuration in force, so after a save in
    // TfrmConfigDB it shows the new settings.
    lblEstadoBD->setText(
        QStringLiteral("Conectado de forma segura a %1 (%2) | Config: merolan_db.enc")
            .arg(dmMain->Config().Database, dmMain->Config().Host));
}

void TfrmLogin::LoadMedicos() {
    {
        // Both guards end with this block, before cmbMedicoChange runs, so that call sees a
        // repaintable, signalling combo.
        const SuspendedRedraw redraw(cmbMedico);
        // The profile line is written once, for the first entry, not for every entry added.
        const QSignalBlocker quiet(cmbMedico);
        cmbMedico->clear();
        // While disconnected, the list stays empty and the profile line keeps its old text; the
        // guards still release on return.
        if (!dmMain->FDConn.IsConnected())
            return;
        AddMedicoEntries();
        // The administrator entry is always last and is added only when connected.
        cmbMedico->addItem(AdministratorEntryText, AdministratorEntryId);
        // Index 0 is the first practitioner, or the administrator entry when the query returned no
        // rows.
        cmbMedico->setCurrentIndex(0);
    }
    // Called by hand because the blocker swallowed the currentIndexChanged signals raised by the
    // refill.
    cmbMedicoChange();
}

void TfrmLogin::AddMedicoEntries() {
    TQuery qry(dmMain->FDConn);
    qry.SetSQL(chkMostrarTodos->isChecked() ? AllMedicosSql : ActiveMedicosSql);
    qry.Open();
    // Each row's ID becomes the item data that SelectedId reads back.
    for (; !qry.Eof(); qry.Next()) {
        cmbMedico->addItem(
            MedicoEntryText(qry.FieldByName(QStringLiteral("NOMBRE")).AsString(),
                            qry.FieldByName(QStringLiteral("ESPECIALIDAD")).AsString()),
            qry.FieldByName(QStringLiteral("ID")).AsInteger());
    }
}

void TfrmLogin::chkMostrarTodosClick() {
    LoadMedicos();
}

void TfrmLogin::cmbMedicoChange() {
    // Index -1 means the list is empty, as after a clear while disconnected.
    if (cmbMedico->currentIndex() < 0)
        return;
    const qint32 id = SelectedId();
    // The administrator profile needs no query, so it is shown even without a connection.
    if (id == AdministratorEntryId) {
        lblEspecialidad->setText(
            QStringLiteral("Perfil: Administración y Auditoría RGPD de Clínica"));
        return;
    }
    if (!dmMain->FDConn.IsConnected())
        return;
    TQuery qry(dmMain->FDConn);
    qry.SetSQL(ProfileSql);
    qry.ParamByName(QStringLiteral("id")).SetInteger(id);
    qry.Open();
    // A practitioner whose row is gone leaves the profile line unchanged.
    if (qry.IsEmpty())
        return;
    const QString especialidad = OrDefault(
        qry.FieldByName(QStringLiteral("ESPECIALIDAD")).AsString(), QStringLiteral("General"));
    const QString colegiado =
        OrDefault(qry.FieldByName(QStringLiteral("COLEGIADO")).AsString(), QStringLiteral("S/N"));
    // Verifies an empty password against CONTRAS: if that succeeds the account needs no password,
    // otherwise it is protected.
    const QString clave =
        VerifyPassword(QString(), qry.FieldByName(QStringLiteral("CONTRAS")).AsString())
            ? QStringLiteral("Sin clave requerida")
            : QStringLiteral("Protegido con clave");
    lblEspecialidad->setText(QStringLiteral("Especialidad: %1 | Colegiado: %2 | Clave: %3")
                                 .arg(especialidad, colegiado, clave));
}

void TfrmLogin::btnConfigDBClick() {
    // Only an Accepted result reconnects, which also refreshes the status line and the list; a
    // cancel changes nothing.
    if (ShowConfigDialog())
        ConnectAndShowStatus();
}

bool TfrmLogin::ShowConfigDialog() {
    // Modal and owned by this dialog; it is destroyed when the call returns.
    TfrmConfigDB frmConfigDB(this);
    return frmConfigDB.exec() == QDialog::Accepted;
}

qint32 TfrmLogin::SelectedId() const {
    // Callers check currentIndex first; the value is the ID stored by AddMedicoEntries, or 0 for
    // the administrator.
    return cmbMedico->currentData().toInt();
}

void TfrmLogin::btnEntrarClick() {
    if (!dmMain->FDConn.IsConnected()) {
        // Without a connection, a click retries the connection instead of signing in, and it is
        // not counted as an attempt.
        ConnectAndShowStatus();
        return;
    }
    if (cmbMedico->currentIndex() < 0) {
        MessageBoxes::warning(this,
                              QStringLiteral("Seleccione un facultativo para iniciar sesión."));
        return;
    }
    const qint32 id = SelectedId();
    // A Blocked outcome neither closes the dialog nor counts as a failure.
    const TSignIn outcome = id == AdministratorEntryId ? SignInAdministrator() : SignInMedico(id);
    if (outcome == TSignIn::Accepted)
        accept();
    else if (outcome == TSignIn::Refused)
        CountFailedAttempt(id);
}

// Without a row 1 in gm_config the administrator has no stored password at all.
TfrmLogin::TSignIn TfrmLogin::SignInAdministrator() {
    TQuery qry(dmMain->FDConn);
    qry.SetSQL(AdministratorPasswordSql);
    qry.Open();
    // An empty result leaves stored empty, so VerifyPassword alone decides whether the typed
    // password passes.
    const QString stored =
        qry.IsEmpty() ? QString() : qry.FieldByName(QStringLiteral("PWDADM")).AsString();
    if (!VerifyPassword(edtPassword->text(), stored))
        return TSignIn::Refused;
    // The session is then attributed to the administrator identity rather than to a practitioner
    // row.
    dmMain->SetCurrentDoctorID(AdministratorDoctorId);
    dmMain->SetCurrentDoctorName(QStringLiteral("ADMINISTRADOR RGPD"));
    dmMain->SetCurrentDoctorSpecialty(QStringLiteral("DIRECCIÓN CLÍNICA"));
    dmMain->SetCurrentDoctorColegiado(QStringLiteral("ADM"));
    dmMain->TouchActivity();
    dmMain->RegistrarAuditoria(AuditLogin, QStringLiteral("LOGIN_OK PERFIL=ADMINISTRADOR"));
    return TSignIn::Accepted;
}

// A blocked account is refused before its password is looked at, and such a refusal is
// neither counted nor audited.
TfrmLogin::TSignIn TfrmLogin::SignInMedico(qint32 AId) {
    TQuery qry(dmMain->FDConn);
    qry.SetSQL(SignInSql);
    qry.ParamByName(QStringLiteral("id")).SetInteger(AId);
    qry.Open();
    // An id with no row, such as one deleted after listing, counts as a failed attempt.
    if (qry.IsEmpty())
        return TSignIn::Refused;
    // BLOQUEADO is trimmed before being compared with "S", so surrounding padding still blocks the
    // account.
    if (SameTextAscii(TrimControl(qry.FieldByName(QStringLiteral("BLOQUEADO")).AsString()),
                      QStringLiteral("S"))) {
        MessageBoxes::error(
            this,
            QStringLiteral("Esta cuenta de facultativo se encuentra bloqueada por seguridad."));
        return TSignIn::Blocked;
    }
    const QString password = edtPassword->text();
    const QString stored = qry.FieldByName(QStringLiteral("CONTRAS")).AsString();
    if (!VerifyPassword(password, stored))
        return TSignIn::Refused;
    // The upgrade happens only after the password has verified, and it hashes the typed text, so
    // the next sign-in checks against the salted hash.
    if (NeedsUpgrade(chkUpgradeSHA256->isChecked(), password, stored))
        UpgradePassword(AId, password);
    // Session fields are taken from this same row, trimmed, before the activity stamp and the
    // audit entry.
    const QString nombre = TrimControl(qry.FieldByName(QStringLiteral("NOMBRE")).AsString());
    dmMain->SetCurrentDoctorID(AId);
    dmMain->SetCurrentDoctorName(nombre);
    dmMain->SetCurrentDoctorSpecialty(
        TrimControl(qry.FieldByName(QStringLiteral("ESPECIALIDAD")).AsString()));
    dmMain->SetCurrentDoctorColegiado(
        TrimControl(qry.FieldByName(QStringLiteral("COLEGIADO")).AsString()));
    dmMain->TouchActivity();
    dmMain->RegistrarAuditoria(
        AuditLogin, QStringLiteral("LOGIN_OK MEDICO=%1 (%2)").arg(QString::number(AId), nombre));
    return TSignIn::Accepted;
}

void TfrmLogin::UpgradePassword(qint32 AId, const QString& APassword) {
    TQuery qry(dmMain->FDConn);
    qry.SetSQL(UpgradeSql);
    // The new CONTRAS value is the salted SHA-256 hash of the typed password, passed through
    // dmMain's string-parameter helper.
    dmMain->SetParamString(qry.ParamByName(QStringLiteral("c")), HashPasswordSHA256(APassword));
    qry.ParamByName(QStringLiteral("id")).SetInteger(AId);
    qry.ExecSQL();
}

void TfrmLogin::CountFailedAttempt(qint32 AId) {
    // One counter is shared by every entry, so changing the selected practitioner does not reset
    // it.
    ++FFailedAttempts;
    // Each failure is audited with its running count before the limit is checked.
    dmMain->RegistrarAuditoria(AuditLogin,
                               QStringLiteral("LOGIN_FALLIDO MEDICO=%1 INTENTO=%2")
                                   .arg(QString::number(AId), QString::number(FFailedAttempts)));
    // For example, the fifth refusal makes FFailedAttempts 5, shows the error and closes the
    // dialog; refusals 1 to 4 only warn.
    if (FFailedAttempts >= MaxFailedAttempts) {
        MessageBoxes::error(
            this,
            QStringLiteral("Se ha superado el número máximo de intentos de acceso permitidos."));
        // reject() closes the dialog as Rejected, the same result that "Salir" gives.
        reject();
        return;
    }
    MessageBoxes::warning(
        this,
        QStringLiteral("Contraseña médica incorrecta (Intento %1 de 5).").arg(FFailedAttempts));
}
