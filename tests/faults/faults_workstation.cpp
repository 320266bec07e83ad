// One workstation of the concurrency test, as a process of its own: its own data module and
// connection, writing patients, visits, sections and documents with the statements the tabs
// send (key from GetNextId, then the INSERT, then the audit row) for a number of rounds.
//
//   faults_workstation WORKER ROUNDS
//
// The connection (host, port, schema, user, password; one a line) arrives on standard input,
// never on the command line or in the environment. The process then prints "READY" and waits
// for a line "GO", so that every workstation starts writing at the same moment.
//
// Output, one line per attempt:
//   OK <kind> <key> <owner mark>
//   DUP <kind> <key> <error number> <server message>   (the key was claimed meanwhile)
//   ERR <kind> <error number> <message>                (anything else)
// and "LEAK <where>" if the password can be read in the process's arguments or environment.

#include "EDatabaseError.h"
#include "ErrorText.h"
#include "uDMMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const QString InsertPacienteSql = QStringLiteral(
    "INSERT INTO gm_pacientes (HISTORIA, NOMBRE, APP1, APP2, APELLIDOS, APPNOM, DNI, SEXO, "
    "DIRECCION, POBLACION, CP, PROVINCIA, TELEFONO, MOVIL, EMAIL, POLIZA, LOPD, ALER, OBS, "
    "SEGURO, TARIFA) VALUES (:hist, :nom, :app1, :app2, :apellidos, :appnom, :dni, :sexo, :dir, "
    ":pob, :cp, :prov, :tel, :mov, :email, :poliza, :lopd, :aler, :obs, 1, 0)");
const QString NuevaVisitaSql = QStringLiteral(
    "INSERT INTO gm_visitas (ID, HISTORIA, FECHA, MEDICO, SEGURO, TARIFA, VISTO, MOTIVOC, OBS, "
    "USRINS, FECINS) VALUES (:id, :hist, NOW(), :med, 1, 0, 'S', :mot, :obs, :usr, NOW())");
const QString NuevoResultadoSql = QStringLiteral(
    "INSERT INTO gm_resultados (ID, VISITA, MEDICO, PARRAFO, FECHA, ACTIVO, MEMO) VALUES (:id, "
    ":vis, :med, :par, NOW(), 'S', :memo)");
const QString InsertDocumentoSql = QStringLiteral(
    "INSERT INTO gd_documentos (ID, DOCUMENTO, ORIGEN, ARCHIVO, DESCRIPCION, FECHA, INDICE, "
    "TIPO, IDTIPO1, IDTIPO2, IDTIPO3) VALUES (:id, :doc, 'Archivo', :arch, :desc, NOW(), 0, "
    "'VIS', :hist, 0, 0)");

class NamedHost final : public HostIdentity {
public:
    explicit NamedHost(int AWorker) : FWorker(AWorker) {}
    std::optional<QString> ComputerName() const override {
        return QStringLiteral("PC-PUESTO-%1").arg(FWorker);
    }
    std::optional<QString> FirstIPv4() const override {
        return QStringLiteral("10.0.0.%1").arg(FWorker);
    }

private:
    int FWorker;
};

void Say(const QString& ALine) {
    std::fputs((ALine + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

QString ReadLine() {
    std::string line;
    std::getline(std::cin, line);
    return QString::fromStdString(line);
}

void CheckNoLeak(const QString& APassword) {
    if (APassword.isEmpty())
        return;
    const QByteArray secret = APassword.toUtf8();
    for (const char* where : {"/proc/self/cmdline", "/proc/self/environ"}) {
        QFile file(QString::fromLatin1(where));
        if (!file.open(QIODevice::ReadOnly))
            Say(QStringLiteral("ERR proc 0 cannot read %1").arg(QLatin1String(where)));
        else if (file.readAll().contains(secret))
            Say(QStringLiteral("LEAK %1").arg(QLatin1String(where)));
    }
}

// One key claimed the way the tabs claim it: GetNextId, the INSERT, and only after it
// succeeded the audit row. ABind binds the statement for the key and gives the audit comment.
template <typename Bind>
void Claim(const char* AKind, const QString& ATable, const QString& AKeyField, const QString& ASql,
           qint32 AAction, const QString& AMark, Bind ABind) {
    const QString kind = QLatin1String(AKind);
    qint32 key = 0;
    try {
        key = dmMain->GetNextId(ATable, AKeyField);
        TQuery query(dmMain->FDConn);
        query.SetSQL(ASql);
        const QString comment = ABind(query, key);
        query.ExecSQL();
        Say(QStringLiteral("OK %1 %2 %3").arg(kind).arg(key).arg(AMark));
        dmMain->RegistrarAuditoria(AAction, comment);
    } catch (const EDatabaseError& error) {
        Say(QStringLiteral("%1 %2 %3 %4 %5")
                .arg(error.ErrorCode() == 1062 ? QStringLiteral("DUP") : QStringLiteral("ERR"),
                     kind, QString::number(key), QString::number(error.ErrorCode()),
                     error.Message()));
    } catch (const std::exception& error) {
        Say(QStringLiteral("ERR %1 %2 0 %3").arg(kind).arg(key).arg(ErrorText(error)));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        Say(QStringLiteral("ERR usage 0 faults_workstation WORKER ROUNDS"));
        return 2;
    }
    const int worker = args[1].toInt();
    const int rounds = args[2].toInt();

    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    DataModuleEnvironment environment;
    environment.BaseDir = home.path();
    environment.Identity = std::make_shared<NamedHost>(worker);
    TdmMain dataModule(environment);
    dmMain = &dataModule;

    TDBConnectionConfig config = dataModule.Config();
    config.Host = ReadLine();
    config.Port = ReadLine().toInt();
    config.Database = ReadLine();
    config.Username = ReadLine();
    config.Password = ReadLine();
    dataModule.SetConfig(config);
    CheckNoLeak(config.Password);

    QString error;
    if (!dataModule.ConnectDatabase(error)) {
        Say(QStringLiteral("ERR connect 0 ") + error);
        return 1;
    }
    // Looked at again once connected: connecting must not have put it there either.
    CheckNoLeak(config.Password);
    // Each workstation signs in as a practitioner of its own; the audit rows carry the key.
    const qint32 doctor = 100 + worker;
    dataModule.SetCurrentDoctorID(doctor);
    Say(QStringLiteral("READY"));
    if (ReadLine() != QStringLiteral("GO"))
        return 1;

    // Every workstation has its patient (HISTORIA = worker) and visit (ID = worker) from the
    // test's fixture; sections and documents hang from those.
    const auto text = [](TQuery& AQuery, const char* AName, const QString& AValue) {
        TdmMain::SetParamString(AQuery.ParamByName(QLatin1String(AName)), AValue);
    };
    for (int round = 1; round <= rounds; ++round) {
        const QString mark = QStringLiteral("W%1-%2").arg(worker).arg(round);
        Claim("PAC", QStringLiteral("gm_pacientes"), QStringLiteral("HISTORIA"), InsertPacienteSql,
              7, mark, [&](TQuery& AQuery, qint32 AKey) {
                  const QString apellidos = QStringLiteral("PUESTO %1").arg(worker);
                  const QString appNom = apellidos + QStringLiteral(", ") + mark;
                  AQuery.ParamByName(QStringLiteral("hist")).SetInteger(AKey);
                  for (const char* name : {"app1", "app2", "dni", "sexo", "dir", "pob", "cp",
                                           "prov", "tel", "mov", "email", "poliza", "aler", "obs"})
                      text(AQuery, name, QString());
                  text(AQuery, "nom", mark);
                  text(AQuery, "apellidos", apellidos);
                  text(AQuery, "appnom", appNom);
                  text(AQuery, "lopd", QStringLiteral("S"));
                  return QStringLiteral("HIST=%1 PACIENTE=%2").arg(AKey).arg(appNom);
              });
        Claim("VIS", QStringLiteral("gm_visitas"), QStringLiteral("ID"), NuevaVisitaSql, 8, mark,
              [&](TQuery& AQuery, qint32 AKey) {
                  AQuery.ParamByName(QStringLiteral("id")).SetInteger(AKey);
                  AQuery.ParamByName(QStringLiteral("hist")).SetInteger(worker);
                  AQuery.ParamByName(QStringLiteral("med")).SetInteger(doctor);
                  text(AQuery, "mot", mark);
                  TdmMain::SetParamMemo(AQuery.ParamByName(QStringLiteral("obs")), QString());
                  AQuery.ParamByName(QStringLiteral("usr")).SetInteger(doctor);
                  return QStringLiteral("HIST=%1 VISITA=%2 NUEVA_VISITA").arg(worker).arg(AKey);
              });
        Claim("SEC", QStringLiteral("gm_resultados"), QStringLiteral("ID"), NuevoResultadoSql, 6,
              mark, [&](TQuery& AQuery, qint32 AKey) {
                  AQuery.ParamByName(QStringLiteral("id")).SetInteger(AKey);
                  AQuery.ParamByName(QStringLiteral("vis")).SetInteger(worker);
                  AQuery.ParamByName(QStringLiteral("med")).SetInteger(doctor);
                  AQuery.ParamByName(QStringLiteral("par")).SetInteger(1);
                  TdmMain::SetParamMemo(AQuery.ParamByName(QStringLiteral("memo")), mark);
                  return QStringLiteral("HIST=%1 VISITA=%2 SECCION=1 GUARDADA")
                      .arg(worker)
                      .arg(worker);
              });
        Claim("DOC", QStringLiteral("gd_documentos"), QStringLiteral("ID"), InsertDocumentoSql, 29,
              mark, [&](TQuery& AQuery, qint32 AKey) {
                  const QString file = mark + QStringLiteral(".pdf");
                  AQuery.ParamByName(QStringLiteral("id")).SetInteger(AKey);
                  AQuery.ParamByName(QStringLiteral("doc")).SetBlob(("%PDF " + mark).toUtf8());
                  text(AQuery, "arch", file);
                  text(AQuery, "desc", mark);
                  AQuery.ParamByName(QStringLiteral("hist")).SetInteger(worker);
                  return QStringLiteral("HIST=%1 ARCH=%2 DES=%3").arg(worker).arg(file, mark);
              });
    }
    return 0;
}
