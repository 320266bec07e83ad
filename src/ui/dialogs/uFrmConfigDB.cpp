/*
 * Builds and runs the dialog that edits the database connection settings and the two workstation
 * policies that dmMain keeps in its configuration file. The constructor lays out a fixed 620 by
 * 520 window: the header, the server group, the privacy group and the footer sit at absolute
 * positions, each with its own layout inside. Each time the program shows the dialog, FormShow
 * copies dmMain's current configuration into the controls and shows the file's path and SHA-256
 * fingerprint. "Probar Conexión" tries the settings as typed without saving them. "Guardar
 * Cifrado" saves and applies them, reconnects, writes an audit record and closes the dialog as
 * accepted.
 */
#include "uFrmConfigDB.h"

#include "AppFonts.h"
#include "BusyCursor.h"
#include "DialogLook.h"
#include "ErrorGuard.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "uDMMain.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Port used when the port box does not hold a valid integer.
constexpr qint32 DefaultPort = 3306;
// Minutes used when the inactivity box is not a valid integer or is below 1.
constexpr qint32 DefaultInactivityMinutes = 10;
// Event code passed to RegistrarAuditoria after a successful save.
constexpr qint32 AuditConfigSaved = 11;
// Hex digits of the fingerprint written into the audit text, out of the 64 that a SHA-256 digest
// has.
constexpr int FingerprintDigitsAudited = 16;

using DialogLook::ConnectedColor;
using DialogLook::FailedColor;
using DialogLook::FooterColor;
using DialogLook::HeaderColor;
using DialogLook::SubtitleColor;
// A reference, so the status note takes the same colour as DialogLook's note colour.
const QColor& StatusColor = DialogLook::NoteColor;
const QColor FingerprintColor(QRgb(0x16872B));

// The caption keeps the Windows name of the client library, but on this platform the file is
// libmariadb.so.3, so the first choice shows either file and its caption names both. "Todos"
// means every file, and "*.*" would hide the names without a dot here, hence "*".
const QString LibraryFilter =
    QStringLiteral("Librería Cliente MySQL (libmysql.dll libmariadb.so.3)|"
                   "libmysql.dll;libmariadb.so.3|Todos (*.*)|*");

// The whole trimmed text as a decimal integer that fits 32 bits, or ADefault.
qint32 IntegerOr(const QString& AText, qint32 ADefault) {
    // toInt accepts only the whole text as a number: "3307" gives 3307, while "3307x", "" or
    // "99999999999" (beyond 32 bits) give ADefault.
    bool ok = false;
    const qint32 value = TrimControl(AText).toInt(&ok, 10);
    return ok ? value : ADefault;
}

QLineEdit* Edit(QWidget* AParent, const QString& AName) {
    auto* edit = new QLineEdit(AParent);
    edit->setObjectName(AName);
    return edit;
}

// The footer grey as base colour sets the read-only boxes apart from the editable ones.
QLineEdit* ReadOnlyEdit(QWidget* AParent, const QString& AName, const QFont& AFont) {
    QLineEdit* edit = Edit(AParent, AName);
    edit->setReadOnly(true);
    edit->setFont(AFont);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, FooterColor);
    edit->setPalette(palette);
    return edit;
}

QPushButton* Button(QWidget* AParent, const QString& AName, const QString& ACaption) {
    auto* button = new QPushButton(ACaption, AParent);
    button->setObjectName(AName);
    return button;
}

// A group box draws its caption in bold while everything inside it keeps the regular face.
QGroupBox* Group(QWidget* AParent, const QString& AName, const QString& ACaption) {
    auto* group = new QGroupBox(ACaption, AParent);
    group->setObjectName(AName);
    // Children inherit this bold font, which UseRegularFont undoes once they exist.
    group->setFont(AppFonts::windowFont(13, true));
    return group;
}

void UseRegularFont(QGroupBox* AGroup) {
    // Only direct children are reset, and only those created so far; a font set afterwards stays.
    for (QWidget* child : AGroup->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setFont(AppFonts::windowFont(13));
}

} // namespace

// The builders create the widgets that the later steps use, so SetTabOrder and ConnectHandlers
// must come after all four.
TfrmConfigDB::TfrmConfigDB(QWidget* AOwner) : QDialog(AOwner) {
    setWindowTitle(QStringLiteral("Configuración Encriptada de Base de Datos y Seguridad RGPD"));
    setFixedSize(620, 520);
    setFont(AppFonts::windowFont(13));
    DialogLook::SetBackground(this, Qt::white);
    BuildHeader();
    BuildServerGroup();
    BuildPrivacyGroup();
    BuildFooter();
    SetTabOrder();
    ConnectHandlers();
    // Centring uses the fixed size set above.
    DialogLook::CentreOnScreen(this);
}

TfrmConfigDB::~TfrmConfigDB() = default;

void TfrmConfigDB::BuildHeader() {
    pnlHeader = DialogLook::Panel(this, QStringLiteral("pnlHeader"), HeaderColor);
    // The panels and groups are placed at absolute positions inside the fixed window; only their
    // contents are laid out.
    pnlHeader->setGeometry(0, 0, 620, 68);
    lblTitulo = DialogLook::Label(
        pnlHeader, QStringLiteral("lblTitulo"),
        QStringLiteral("Acceso Cifrado a Base de Datos Clínica (DPAPI + SHA-256)"), 17, true);
    DialogLook::SetTextColor(lblTitulo, Qt::white);
    lblSubtitulo = DialogLook::Label(
        pnlHeader, QStringLiteral("lblSubtitulo"),
        QStringLiteral("Las credenciales se almacenan cifradas con firma de integridad "
                       "HMAC-SHA256 (RGPD Art. 32)"),
        12);
    DialogLook::SetTextColor(lblSubtitulo, SubtitleColor);
    auto* layout = new QVBoxLayout(pnlHeader);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(4);
    layout->addWidget(lblTitulo);
    layout->addWidget(lblSubtitulo);
}

void TfrmConfigDB::BuildServerGroup() {
    grpServer = Group(this, QStringLiteral("grpServer"),
                      QStringLiteral(" Parámetros de Conexión MySQL / MariaDB "));
    grpServer->setGeometry(16, 80, 588, 205);
    lblHost = new QLabel(QStringLiteral("Servidor / Host IP:"), grpServer);
    lblHost->setObjectName(QStringLiteral("lblHost"));
    edtHost = Edit(grpServer, QStringLiteral("edtHost"));
    lblPort = new QLabel(QStringLiteral("Puerto:"), grpServer);
    lblPort->setObjectName(QStringLiteral("lblPort"));
    edtPort = Edit(grpServer, QStringLiteral("edtPort"));
    lblDatabase = new QLabel(QStringLiteral("Base de Datos:"), grpServer);
    lblDatabase->setObjectName(QStringLiteral("lblDatabase"));
    edtDatabase = Edit(grpServer, QStringLiteral("edtDatabase"));
    lblUsername = new QLabel(QStringLiteral("Usuario MySQL:"), grpServer);
    lblUsername->setObjectName(QStringLiteral("lblUsername"));
    edtUsername = Edit(grpServer, QStringLiteral("edtUsername"));
    lblPassword = new QLabel(QStringLiteral("Contraseña:"), grpServer);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    edtPassword = DialogLook::PasswordEdit(grpServer, QStringLiteral("edtPassword"));
    chkMostrarPassword = new QCheckBox(QStringLiteral("Mostrar"), grpServer);
    chkMostrarPassword->setObjectName(QStringLiteral("chkMostrarPassword"));
    lblVendorLib = new QLabel(QStringLiteral("Librería libmysql.dll:"), grpServer);
    lblVendorLib->setObjectName(QStringLiteral("lblVendorLib"));
    edtVendorLib = Edit(grpServer, QStringLiteral("edtVendorLib"));
    btnBuscarLib = Button(grpServer, QStringLiteral("btnBuscarLib"), QStringLiteral("..."));
    btnBuscarLib->setFixedWidth(32);
    // Runs before the checkbox gets its smaller font below, which would otherwise be reset to 13
    // pixels.
    UseRegularFont(grpServer);
    chkMostrarPassword->setFont(AppFonts::windowFont(12));
    edtPort->setFixedWidth(70);

    // Column 0 holds the labels, 1 the main boxes (stretch 3), 2 the second labels, and 3 to 4 the
    // port and the password (stretch 2 on column 3); the library path spans columns 1 to 3 beside
    // the browse button.
    auto* grid = new QGridLayout(grpServer);
    grid->setContentsMargins(8, 18, 8, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    grid->addWidget(lblHost, 0, 0);
    grid->addWidget(edtHost, 0, 1);
    grid->addWidget(lblPort, 0, 2);
    grid->addWidget(edtPort, 0, 3, 1, 2);
    grid->addWidget(lblDatabase, 1, 0);
    grid->addWidget(edtDatabase, 1, 1);
    grid->addWidget(lblUsername, 2, 0);
    grid->addWidget(edtUsername, 2, 1);
    grid->addWidget(lblPassword, 2, 2);
    grid->addWidget(edtPassword, 2, 3);
    grid->addWidget(chkMostrarPassword, 2, 4);
    grid->addWidget(lblVendorLib, 3, 0);
    grid->addWidget(edtVendorLib, 3, 1, 1, 3);
    grid->addWidget(btnBuscarLib, 3, 4);
}

void TfrmConfigDB::BuildPrivacyGroup() {
    grpSeguridad =
        Group(this, QStringLiteral("grpSeguridad"),
              QStringLiteral(" Política de Privacidad Clínica y Auditoría Criptográfica "));
    // Placed below the server group (80 + 205 = 285) and above the footer, which starts at 464.
    grpSeguridad->setGeometry(16, 294, 588, 160);
    lblInactividad = new QLabel(
        QStringLiteral("Bloqueo automático de consulta por inactividad (min):"), grpSeguridad);
    lblInactividad->setObjectName(QStringLiteral("lblInactividad"));
    edtInactividad = Edit(grpSeguridad, QStringLiteral("edtInactividad"));
    chkModoPrivacidad = new QCheckBox(QStringLiteral("Activar por defecto Modo Confidencialidad "
                                                     "(ocultar parcialmente DNI y teléfonos en "
                                                     "listas)"),
                                      grpSeguridad);
    chkModoPrivacidad->setObjectName(QStringLiteral("chkModoPrivacidad"));
    lblArchivoCifrado = new QLabel(QStringLiteral("Archivo encriptado:"), grpSeguridad);
    lblArchivoCifrado->setObjectName(QStringLiteral("lblArchivoCifrado"));
    lblHuellaSHA256 = new QLabel(QStringLiteral("Huella SHA-256 BD:"), grpSeguridad);
    lblHuellaSHA256->setObjectName(QStringLiteral("lblHuellaSHA256"));
    // Runs before the two read-only boxes exist, so their fixed-pitch fonts are not replaced.
    UseRegularFont(grpSeguridad);
    edtArchivoCifrado =
        ReadOnlyEdit(grpSeguridad, QStringLiteral("edtArchivoCifrado"), AppFonts::fixedFont(12));
    edtHuellaSHA256 =
        ReadOnlyEdit(grpSeguridad, QStringLiteral("edtHuellaSHA256"), AppFonts::fixedFont(11));
    DialogLook::SetTextColor(edtHuellaSHA256, FingerprintColor);
    edtInactividad->setFixedWidth(60);

    auto* minutesRow = new QHBoxLayout;
    minutesRow->addWidget(lblInactividad);
    minutesRow->addWidget(edtInactividad);
    minutesRow->addStretch(1);
    auto* grid = new QGridLayout(grpSeguridad);
    grid->setContentsMargins(8, 18, 8, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    // The minutes label and box share one row spanning both columns, so the box follows the long
    // label instead of lining up with column 1.
    grid->addLayout(minutesRow, 0, 0, 1, 2);
    grid->addWidget(chkModoPrivacidad, 1, 0, 1, 2);
    grid->addWidget(lblArchivoCifrado, 2, 0);
    grid->addWidget(edtArchivoCifrado, 2, 1);
    grid->addWidget(lblHuellaSHA256, 3, 0);
    grid->addWidget(edtHuellaSHA256, 3, 1);
}

void TfrmConfigDB::BuildFooter() {
    pnlFooter = DialogLook::Panel(this, QStringLiteral("pnlFooter"), FooterColor);
    // Anchored to the bottom edge: 520 - 56 = 464.
    pnlFooter->setGeometry(0, 520 - 56, 620, 56);
    lblEstadoConexion =
        DialogLook::Label(pnlFooter, QStringLiteral("lblEstadoConexion"),
                          QStringLiteral("Pulse \"Probar Conexión\" para verificar"), 12);
    DialogLook::SetTextColor(lblEstadoConexion, StatusColor);
    btnProbar = Button(pnlFooter, QStringLiteral("btnProbar"), QStringLiteral("Probar Conexión"));
    btnGuardar = Button(pnlFooter, QStringLiteral("btnGuardar"), QStringLiteral("Guardar Cifrado"));
    btnGuardar->setFont(AppFonts::windowFont(13, true));
    // Enter presses "Guardar Cifrado" from the edit boxes; a button that has the focus takes
    // Enter for itself, so Enter on "Cancelar" never saves.
    btnGuardar->setDefault(true);
    btnCancelar = Button(pnlFooter, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"));
    for (QPushButton* button : {btnProbar, btnGuardar, btnCancelar})
        button->setMinimumHeight(32);

    auto* layout = new QHBoxLayout(pnlFooter);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(8);
    // Stretch 1 gives the status note all the spare width and pushes the buttons to the right.
    layout->addWidget(lblEstadoConexion, 1);
    layout->addWidget(btnProbar);
    layout->addWidget(btnGuardar);
    layout->addWidget(btnCancelar);
}

void TfrmConfigDB::SetTabOrder() {
    const QList<QWidget*> order = {edtHost,           edtPort,           edtDatabase,
                                   edtUsername,       edtPassword,       chkMostrarPassword,
                                   edtVendorLib,      btnBuscarLib,      edtInactividad,
                                   chkModoPrivacidad, edtArchivoCifrado, edtHuellaSHA256,
                                   btnProbar,         btnGuardar,        btnCancelar};
    // Each pair links one widget to the next, giving a single chain from edtHost to btnCancelar.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void TfrmConfigDB::ConnectHandlers() {
    // toggled carries a bool that the handler does not take; the guarded call passes it none of
    // the signal's arguments.
    connectGuarded(chkMostrarPassword, &QCheckBox::toggled, this,
                   &TfrmConfigDB::chkMostrarPasswordClick);
    connectGuarded(btnBuscarLib, &QPushButton::clicked, this, &TfrmConfigDB::btnBuscarLibClick);
    connectGuarded(btnProbar, &QPushButton::clicked, this, &TfrmConfigDB::btnProbarClick);
    connectGuarded(btnGuardar, &QPushButton::clicked, this, &TfrmConfigDB::btnGuardarClick);
    // Cancel is connected directly, without the guard, and closes the dialog as rejected.
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmConfigDB::showEvent(QShowEvent* AEvent) {
    QDialog::showEvent(AEvent);
    // Only a show the program asks for refills the controls; a spontaneous one, such as the window
    // system restoring a minimized window, keeps what the user typed. The guard is needed because
    // this runs outside any connection, and an error stops FormShow with the fields set so far.
    if (!AEvent->spontaneous())
        ErrorGuard::run(this, [this] { FormShow(); });
}

void TfrmConfigDB::FormShow() {
    const TDBConnectionConfig config = dmMain->Config();
    edtHost->setText(config.Host);
    edtPort->setText(QString::number(config.Port));
    edtDatabase->setText(config.Database);
    edtUsername->setText(config.Username);
    edtPassword->setText(config.Password);
    edtVendorLib->setText(config.VendorLib);
    edtInactividad->setText(QString::number(config.InactivityMinutes));
    chkModoPrivacidad->setChecked(config.PrivacyMaskDefault);
    // Runs last, so an error while reading the file for its fingerprint leaves every setting
    // already shown.
    ShowConfigFileInfo();
}

void TfrmConfigDB::ShowConfigFileInfo() {
    edtArchivoCifrado->setText(dmMain->ConfigFilePath());
    // ComputeFileSHA256Hex raises ESecurityIOError when the file exists but cannot be read; the
    // guard of the calling handler shows it.
    edtHuellaSHA256->setText(ComputeFileSHA256Hex(dmMain->ConfigFilePath()));
}

// The password is taken exactly as typed: blanks around it may belong to it.
TDBConnectionConfig TfrmConfigDB::ReadConfigFromControls() const {
    TDBConnectionConfig config;
    config.Host = TrimControl(edtHost->text());
    // Unlike the minutes, any integer is kept as typed, zero and negatives included; only an
    // invalid text becomes 3306.
    config.Port = IntegerOr(edtPort->text(), DefaultPort);
    config.Database = TrimControl(edtDatabase->text());
    config.Username = TrimControl(edtUsername->text());
    config.Password = edtPassword->text();
    config.VendorLib = TrimControl(edtVendorLib->text());
    const qint32 minutes = IntegerOr(edtInactividad->text(), DefaultInactivityMinutes);
    // Worked through: "30" stays 30, while "0", "-5" or "abc" all become 10.
    config.InactivityMinutes = minutes < 1 ? DefaultInactivityMinutes : minutes;
    config.PrivacyMaskDefault = chkModoPrivacidad->isChecked();
    return config;
}

void TfrmConfigDB::ShowConnectionState(const QString& ACaption, const QColor& AColor) {
    DialogLook::SetTextColor(lblEstadoConexion, AColor);
    lblEstadoConexion->setText(ACaption);
}

void TfrmConfigDB::chkMostrarPasswordClick() {
    // Follows the checkbox's state rather than the toggled value, which the handler does not
    // receive.
    edtPassword->setEchoMode(chkMostrarPassword->isChecked() ? QLineEdit::Normal
                                                             : QLineEdit::Password);
}

void TfrmConfigDB::btnBuscarLibClick() {
    // The current path is proposed, and a cancel returns an empty name that leaves the field as it
    // was.
    const QString chosen =
        FileDialogs::getOpenFileName(this, QString(), edtVendorLib->text(), LibraryFilter);
    if (!chosen.isEmpty())
        edtVendorLib->setText(chosen);
}

// The busy pointer covers the connection attempt only: once the answer is in, the message
// box waits for the user, not for the server.
void TfrmConfigDB::btnProbarClick() {
    // Tests the settings as typed, without the required-field check that the save makes.
    const TDBConnectionConfig config = ReadConfigFromControls();
    QString serverInfo;
    QString errorMsg;
    bool connected = false;
    {
        BusyCursor busy;
        connected = dmMain->TestConnectionConfig(config, serverInfo, errorMsg);
    }
    if (connected) {
        ShowConnectionState(QStringLiteral("Conexión verificada correctamente"), ConnectedColor);
        MessageBoxes::information(
            this,
            QStringLiteral("Conexión exitosa con la base de datos clínica Merolan Salud:\n\n") +
                serverInfo);
    } else {
        ShowConnectionState(QStringLiteral("Error al conectar con el servidor"), FailedColor);
        MessageBoxes::error(this, QStringLiteral("No se pudo conectar con la base de datos:\n") +
                                      errorMsg);
    }
}

// The settings are in force and on disk before the reconnection is tried, so a failed
// reconnection leaves the dialog open for a correction with nothing lost.
void TfrmConfigDB::btnGuardarClick() {
    const TDBConnectionConfig config = ReadConfigFromControls();
    // Checked after trimming, so a field of blanks counts as empty; an empty password is allowed.
    if (config.Host.isEmpty() || config.Database.isEmpty() || config.Username.isEmpty()) {
        MessageBoxes::warning(
            this, QStringLiteral("Por favor complete Servidor, Base de Datos y Usuario."));
        return;
    }
    QString errorMsg;
    bool connected = false;
    {
        // Should any of these three steps raise, BusyCursor still restores the pointer, the guard
        // reports the error and the dialog stays open.
        BusyCursor busy;
        dmMain->SaveAndApplyConfig(config);
        // Refreshed before the reconnection so the fingerprint shown is that of the file just
        // written; the audit text below takes its digits from this field.
        ShowConfigFileInfo();
        connected = dmMain->ConnectDatabase(errorMsg);
    }
    // A failed reconnection keeps the dialog open and writes no audit record.
    if (!connected) {
        MessageBoxes::warning(
            this, QStringLiteral(
                      "Configuración cifrada guardada en disco, pero falló la conexión activa:\n") +
                      errorMsg);
        return;
    }
    // For host "db1" and database "clinica" the text is "CFG_CIFRADA HOST=db1 DB=clinica SHA256="
    // followed by the first 16 digits of the fingerprint.
    dmMain->RegistrarAuditoria(AuditConfigSaved,
                               QStringLiteral("CFG_CIFRADA HOST=%1 DB=%2 SHA256=%3")
                                   .arg(config.Host, config.Database,
                                        edtHuellaSHA256->text().left(FingerprintDigitsAudited)));
    // Closes the dialog as accepted only after the save, the reconnection and the audit record.
    accept();
}
