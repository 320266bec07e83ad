// One workstation of the concurrency tests, as a process of its own: its own data module and
// connection, writing patients, visits, sections and documents with the statements the tabs
// send (the new key's INSERT through the data module's InsertWithNextId, then the audit row)
// for a number of rounds.
//
//   faults_workstation WORKER ROUNDS [--until-stop] [--reconnect] [--pause-ms N]
//
// The connection (host, port, schema, user, password; one a line) arrives on standard input,
// never on the command line or in the environment. The process then prints "READY" and waits
// for a line "GO", so that every workstation starts writing at the same moment.
// --until-stop  ROUNDS is only a bound: the rounds go on until a line "STOP" arrives.
// --reconnect   after an error the workstation signs in again, as the lock's sign-in does
//               (a new connection, tried every quarter second until one works and reads).
// --pause-ms N  a pause of N ms after each round, as a person takes between two saves.
//
// Output, one line per attempt:
//   OK <kind> <key> <owner mark> <collisions absorbed by trying again>
//   DUP <kind> <key> <owner mark> <error number> <server message>  (a collision shown)
//   ERR <kind> <key> <owner mark> <error number> <message>         (anything else)
// then "RECONNECTED" after a sign-in again, "DONE" at the end, and "LEAK <where>" if the
// password can be read in the process's arguments or environment.

#include "EDatabaseError.h"
#include "ErrorText.h"
#include "uDMMain.h"

#include "KeyCollision.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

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

// One key claimed the way the tabs claim it: the statement bound once, the key allocated and
// inserted by InsertWithNextId (which tries the next key after a collision), and only after
// it succeeded the audit row. ABind binds everything but the key; AComment gives the audit
// comment for the key stored. False when the attempt ended in an error.
bool Claim(const char* AKind, const QString& ATable, const QString& AKeyField, const QString& ASql,
           const char* AKeyParam, qint32 AAction, const QString& AMark,
           const std::function<void(TQuery&)>& ABind,
           const std::function<QString(qint32)>& AComment) {
    const QString kind = QLatin1String(AKind);
    qint32 key = 0;
    const int retriesBefore = dmMain->KeyCollisionRetries();
    try {
        TQuery query(dmMain->FDConn);
        query.SetSQL(ASql);
        ABind(query);
        const qint32 stored = dmMain->InsertWithNextId(ATable, AKeyField, [&](qint32 AKey) {
            key = AKey;
            query.ParamByName(QLatin1String(AKeyParam)).SetInteger(AKey);
            query.ExecSQL();
        });
        Say(QStringLiteral("OK %1 %2 %3 %4")
                .arg(kind)
                .arg(stored)
                .arg(AMark)
                .arg(dmMain->KeyCollisionRetries() - retriesBefore));
        dmMain->RegistrarAuditoria(AAction, AComment(stored));
        return true;
    } catch (const EDatabaseError& error) {
        bool collision = false;
        try {
            collision = IsKeyCollision(dmMain->FDConn, error, ATable, AKeyField);
        } catch (const EDatabaseError&) {
        }
        Say(QStringLiteral("%1 %2 %3 %4 %5 %6")
                .arg(collision ? QStringLiteral("DUP") : QStringLiteral("ERR"), kind,
                     QString::number(key), AMark, QString::number(error.ErrorCode()),
                     error.Message()));
    } catch (const std::exception& error) {
        Say(QStringLiteral("ERR %1 %2 %3 0 %4").arg(kind).arg(key).arg(AMark, ErrorText(error)));
    }
    return false;
}

// The lock's sign-in, repeated until the server takes the session again: a new connection,
// and a read that only a node in step with its cluster answers.
bool SignInAgain() {
    for (int attempt = 0; attempt < 4 * 180; ++attempt) {
        QThread::msleep(250);
        QString error;
        if (!dmMain->ConnectDatabase(error))
            continue;
        try {
            dmMain->GetNextId(QStringLiteral("gm_pacientes"), QStringLiteral("HISTORIA"));
            return true;
        } catch (const std::exception&) {
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool untilStop = args.removeAll(QStringLiteral("--until-stop")) > 0;
    const bool reconnect = args.removeAll(QStringLiteral("--reconnect")) > 0;
    int pauseMs = 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--pause-ms")); at > 0) {
        pauseMs = args.value(at + 1).toInt();
        args.remove(at, 2);
    }
    if (args.size() != 3) {
        Say(QStringLiteral("ERR usage 0 - 0 faults_workstation WORKER ROUNDS [--until-stop] "
                           "[--reconnect] [--pause-ms N]"));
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
        Say(QStringLiteral("ERR connect 0 - 0 ") + error);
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
    std::atomic<bool> stopAsked{false};
    if (untilStop)
        std::thread([&stopAsked] {
            while (std::cin && ReadLine() != QStringLiteral("STOP")) {
            }
            stopAsked = true;
        }).detach();

    // Every workstation has its patient (HISTORIA = worker) and visit (ID = worker) from the
    // test's fixture; sections and documents hang from those.
    const auto text = [](TQuery& AQuery, const char* AName, const QString& AValue) {
        TdmMain::SetParamString(AQuery.ParamByName(QLatin1String(AName)), AValue);
    };
    for (int round = 1; round <= rounds && !stopAsked; ++round) {
        const QString mark = QStringLiteral("W%1-%2").arg(worker).arg(round);
        const QString apellidos = QStringLiteral("PUESTO %1").arg(worker);
        const QString appNom = apellidos + QStringLiteral(", ") + mark;
        const QString file = mark + QStringLiteral(".pdf");
        bool saved = Claim(
            "PAC", QStringLiteral("gm_pacientes"), QStringLiteral("HISTORIA"), InsertPacienteSql,
            "hist", 7, mark,
            [&](TQuery& AQuery) {
                for (const char* name : {"app1", "app2", "dni", "sexo", "dir", "pob", "cp", "prov",
                                         "tel", "mov", "email", "poliza", "aler", "obs"})
                    text(AQuery, name, QString());
                text(AQuery, "nom", mark);
                text(AQuery, "apellidos", apellidos);
                text(AQuery, "appnom", appNom);
                text(AQuery, "lopd", QStringLiteral("S"));
            },
            [&](qint32 AKey) {
                return QStringLiteral("HIST=%1 PACIENTE=%2").arg(AKey).arg(appNom);
            });
        saved &= Claim(
            "VIS", QStringLiteral("gm_visitas"), QStringLiteral("ID"), NuevaVisitaSql, "id", 8,
            mark,
            [&](TQuery& AQuery) {
                AQuery.ParamByName(QStringLiteral("hist")).SetInteger(worker);
                AQuery.ParamByName(QStringLiteral("med")).SetInteger(doctor);
                text(AQuery, "mot", mark);
                TdmMain::SetParamMemo(AQuery.ParamByName(QStringLiteral("obs")), QString());
                AQuery.ParamByName(QStringLiteral("usr")).SetInteger(doctor);
            },
            [&](qint32 AKey) {
                return QStringLiteral("HIST=%1 VISITA=%2 NUEVA_VISITA").arg(worker).arg(AKey);
            });
        saved &= Claim(
            "SEC", QStringLiteral("gm_resultados"), QStringLiteral("ID"), NuevoResultadoSql, "id",
            6, mark,
            [&](TQuery& AQuery) {
                AQuery.ParamByName(QStringLiteral("vis")).SetInteger(worker);
                AQuery.ParamByName(QStringLiteral("med")).SetInteger(doctor);
                AQuery.ParamByName(QStringLiteral("par")).SetInteger(1);
                TdmMain::SetParamMemo(AQuery.ParamByName(QStringLiteral("memo")), mark);
            },
            [&](qint32) {
                return QStringLiteral("HIST=%1 VISITA=%2 SECCION=1 GUARDADA")
                    .arg(worker)
                    .arg(worker);
            });
        saved &= Claim(
            "DOC", QStringLiteral("gd_documentos"), QStringLiteral("ID"), InsertDocumentoSql, "id",
            29, mark,
            [&](TQuery& AQuery) {
                AQuery.ParamByName(QStringLiteral("doc")).SetBlob(("%PDF " + mark).toUtf8());
                text(AQuery, "arch", file);
                text(AQuery, "desc", mark);
                AQuery.ParamByName(QStringLiteral("hist")).SetInteger(worker);
            },
            [&](qint32) {
                return QStringLiteral("HIST=%1 ARCH=%2 DES=%3").arg(worker).arg(file, mark);
            });
        if (!saved && reconnect) {
            if (!SignInAgain()) {
                Say(QStringLiteral("ERR signin 0 - 0 no sign-in worked for three minutes"));
                return 1;
            }
            Say(QStringLiteral("RECONNECTED"));
        }
        if (pauseMs > 0)
            QThread::msleep(pauseMs);
    }
    Say(QStringLiteral("DONE"));
    return 0;
}
