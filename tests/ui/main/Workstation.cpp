/*
 * Builds a signed-in test workstation around one practice schema. The constructor seeds the
 * schema, gives the data module a temporary app directory, a fixed host and a manual clock, then
 * applies the options and connects. For the object's lifetime the global dmMain points at that
 * module. SignInAs sets the session directly. The free helpers instead drive the login dialog or
 * wait until a main window is visible.
 */
#include "Workstation.h"

#include "ModalAnswer.h"
#include "uFrmLogin.h"
#include "uFrmMain.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// Reports the same computer name and IPv4 address on every machine, so the data module always sees
// one known workstation.
class FixedHost final : public HostIdentity {
public:
    std::optional<QString> ComputerName() const override { return QStringLiteral("PC-PRUEBAS"); }
    std::optional<QString> FirstIPv4() const override { return QStringLiteral("10.20.30.40"); }
};

// Both practitioners are active, unblocked and have empty passwords; practitioner 9 has no
// specialty and no registration number.
const char* const PracticeRows = R"sql(
INSERT INTO gm_medicos (ID, NOMBRE, ESPECIALIDAD, COLEGIADO, ACTIVO, CONTRAS, BLOQUEADO) VALUES
  (7, 'DRA. ANA PÉREZ GIL', 'MEDICINA DE FAMILIA', '28/12345', 'S', '', 'N'),
  (9, 'DR. LUIS ORTEGA', '', '', 'S', '', 'N');
INSERT INTO gm_config (ID, PWDADM) VALUES (1, '');
)sql";

} // namespace

Workstation::Workstation(const WorkstationOptions& AOptions)
    : FDb(AOptions.SchemaPrefix), FClock(std::make_shared<ManualClock>()) {
    // The practice rows go in before the data module exists, so they are in place when it first
    // connects.
    FDb.exec(QString::fromUtf8(PracticeRows));
    QDir(FWork.path()).mkpath(QStringLiteral("app"));
    FEnvironment.BaseDir = FWork.filePath(QStringLiteral("app"));
    FEnvironment.Identity = std::make_shared<FixedHost>();
    FEnvironment.Clock = FClock;
    FDataModule = std::make_unique<TdmMain>(FEnvironment);
    // The global is set before the configuration is applied and the database connected below.
    dmMain = FDataModule.get();

    // Starts from the module's own defaults, so only the connection fields and the two options are
    // replaced.
    TDBConnectionConfig config = Config();
    config.InactivityMinutes = AOptions.InactivityMinutes;
    config.PrivacyMaskDefault = AOptions.PrivacyMaskDefault;
    dmMain->SaveAndApplyConfig(config);
    QString error;
    // A failed connection aborts the setup with the server's error instead of leaving an
    // unconnected module.
    if (!dmMain->ConnectDatabase(error))
        throw std::runtime_error("cannot connect to the test schema: " + error.toStdString());
}

Workstation::~Workstation() {
    // Members are destroyed after this body, so dmMain is already null when the data module goes
    // away.
    dmMain = nullptr;
}

TDBConnectionConfig Workstation::Config() const {
    // The default configuration already names this machine's client library.
    TDBConnectionConfig config = FDataModule->Config();
    config.Host = FDb.server().host;
    config.Port = FDb.server().port;
    config.Database = FDb.name();
    config.Username = FDb.server().user;
    config.Password = FDb.server().password;
    return config;
}

void Workstation::SignInAs(qint32 AId) {
    // The administrator has no row in gm_medicos; its session fields are fixed texts.
    if (AId == -1) {
        dmMain->SetCurrentDoctorID(-1);
        dmMain->SetCurrentDoctorName(QStringLiteral("ADMINISTRADOR RGPD"));
        dmMain->SetCurrentDoctorSpecialty(QStringLiteral("DIRECCIÓN CLÍNICA"));
        dmMain->SetCurrentDoctorColegiado(QStringLiteral("ADM"));
    } else {
        const QList<QStringList> rows = FDb.rows(
            QStringLiteral("SELECT NOMBRE, ESPECIALIDAD, COLEGIADO FROM gm_medicos WHERE ID = %1")
                .arg(AId));
        // A missing ID, or one matching several rows, throws rather than signing in half a
        // session.
        if (rows.size() != 1)
            throw std::runtime_error("no such practitioner in the test schema");
        dmMain->SetCurrentDoctorID(AId);
        dmMain->SetCurrentDoctorName(rows[0].value(0));
        dmMain->SetCurrentDoctorSpecialty(rows[0].value(1));
        dmMain->SetCurrentDoctorColegiado(rows[0].value(2));
    }
    // Activity is recorded last, once every session field is set.
    dmMain->TouchActivity();
}

QStringList Workstation::AuditRows() const {
    QStringList result;
    for (const QStringList& row :
         FDb.rows(QStringLiteral("SELECT USUARIO, ACCION, COMENTARIO FROM gl_tabla ORDER BY ID")))
        result << row.join(u'|');
    return result;
}

void SignInAtNextLogin(qint32 AId, std::function<void(TfrmLogin*)> AInspect) {
    answerNextModal<TfrmLogin>([AId, AInspect](TfrmLogin* ALogin) {
        if (AInspect)
            AInspect(ALogin);
        auto* list = ALogin->findChild<QComboBox*>(QStringLiteral("cmbMedico"));
        // The administrator entry carries data 0, so -1 selects it; an unknown ID makes findData
        // return -1, which clears the selection.
        list->setCurrentIndex(list->findData(AId == -1 ? 0 : AId));
        ALogin->findChild<QLineEdit*>(QStringLiteral("edtPassword"))->clear();
        QTest::mouseClick(ALogin->findChild<QPushButton*>(QStringLiteral("btnEntrar")),
                          Qt::LeftButton);
    });
}

void LeaveNextLogin() {
    answerNextModal<TfrmLogin>([](TfrmLogin* ALogin) {
        QTest::mouseClick(ALogin->findChild<QPushButton*>(QStringLiteral("btnSalir")),
                          Qt::LeftButton);
    });
}

void WhenMainWindowShown(std::function<void(TfrmMain*)> AAnswer) {
    // The timer has no parent and checks every 10 ms until it finds a visible main window; if none
    // ever shows, it keeps polling.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, AAnswer] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* frmMain = qobject_cast<TfrmMain*>(window);
            if (frmMain && frmMain->isVisible()) {
                // Stopping and scheduling deletion before AAnswer runs ensures the callback fires
                // once, even if it closes the window or runs the event loop.
                poll->stop();
                poll->deleteLater();
                AAnswer(frmMain);
                return;
            }
        }
    });
    poll->start();
}
