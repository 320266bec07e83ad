// Four workstations writing at once against one schema, each a process with its own data
// module, connecting as an account with a password. Keys come from "maximum plus 1", so two
// workstations can pick the same key: the second INSERT must fail with the server's
// duplicate-key error, and nothing may be lost, overwritten or audited without its row.
#include "EDatabaseError.h"
#include "TestDatabase.h"

#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

using testsupport::TestSchema;

namespace {

constexpr int Workers = 4;
constexpr int Rounds = 40;

struct Kind {
    QString Code, Table, Key, Owner;
};
const QList<Kind> Kinds = {
    {QStringLiteral("PAC"), QStringLiteral("gm_pacientes"), QStringLiteral("HISTORIA"),
     QStringLiteral("NOMBRE")},
    {QStringLiteral("VIS"), QStringLiteral("gm_visitas"), QStringLiteral("ID"),
     QStringLiteral("MOTIVOC")},
    {QStringLiteral("SEC"), QStringLiteral("gm_resultados"), QStringLiteral("ID"),
     QStringLiteral("MEMO")},
    {QStringLiteral("DOC"), QStringLiteral("gd_documentos"), QStringLiteral("ID"),
     QStringLiteral("DESCRIPCION")},
};

// An account of the test's own with a password, so that a leak of it can be looked for.
class PasswordAccount {
public:
    explicit PasswordAccount(const TestSchema& ADb)
        : FDb(ADb), FUser(QStringLiteral("puesto_%1").arg(QRandomGenerator::global()->generate())),
          FPassword(QStringLiteral("Clave-%1-Secreta")
                        .arg(QRandomGenerator::global()->generate64(), 0, 16)) {
        for (const char* host : {"%", "localhost"})
            FDb.exec(QStringLiteral("CREATE USER '%1'@'%2' IDENTIFIED BY '%3'; GRANT ALL ON `%4`.* "
                                    "TO '%1'@'%2';")
                         .arg(FUser, QLatin1String(host), FPassword, FDb.name()));
    }
    ~PasswordAccount() {
        try {
            FDb.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%', '%1'@'localhost';").arg(FUser));
        } catch (...) {
        }
    }
    const QString& User() const { return FUser; }
    const QString& Password() const { return FPassword; }

private:
    const TestSchema& FDb;
    QString FUser;
    QString FPassword;
};

struct Outcome {
    QMap<QString, QMap<qint32, QString>> Successes; // kind -> key -> owner mark
    QMap<QString, int> Collisions;                  // kind -> count
    QStringList CollisionLines;
    QStringList Other; // errors that are no collision, leaks, malformed lines
    QByteArray Output;
};

Outcome RunWorkstations(const TestSchema& ADb, const PasswordAccount& AAccount) {
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int worker = 1; worker <= Workers; ++worker) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(QStringLiteral(CLINIC_FAULTS_WORKSTATION),
                       {QString::number(worker), QString::number(Rounds)});
        if (!process->waitForStarted(30000))
            throw std::runtime_error("the workstation helper does not start");
        process->write(QStringLiteral("%1\n%2\n%3\n%4\n%5\n")
                           .arg(ADb.server().host)
                           .arg(ADb.server().port)
                           .arg(ADb.name(), AAccount.User(), AAccount.Password())
                           .toUtf8());
        process->waitForBytesWritten(30000);
        workers.push_back(std::move(process));
    }
    for (auto& process : workers) {
        while (!process->canReadLine() && process->state() == QProcess::Running)
            process->waitForReadyRead(1000);
        const QByteArray ready = process->readLine().trimmed();
        if (ready != "READY")
            throw std::runtime_error("a workstation did not get ready: " + ready.toStdString() +
                                     process->readAllStandardError().toStdString());
    }
    // QProcess sends only while someone waits on that process: push every "GO" out before
    // waiting for any of them, or the workstations would run one after the other.
    for (auto& process : workers)
        process->write("GO\n");
    for (auto& process : workers)
        process->waitForBytesWritten(30000);

    Outcome outcome;
    static const QRegularExpression okLine(QStringLiteral("^OK (\\w+) (\\d+) (W\\d-\\d+)$"));
    static const QRegularExpression dupLine(
        QStringLiteral("^DUP (\\w+) (\\d+) 1062 Duplicate entry '(\\d+)' for key 'PRIMARY'$"));
    for (auto& process : workers) {
        process->closeWriteChannel();
        if (!process->waitForFinished(300000))
            throw std::runtime_error("a workstation did not finish");
        const QByteArray output = process->readAllStandardOutput();
        outcome.Output += output + process->readAllStandardError();
        for (const QString& line : QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts)) {
            if (const auto ok = okLine.match(line); ok.hasMatch()) {
                QString& owner = outcome.Successes[ok.captured(1)][ok.captured(2).toInt()];
                if (!owner.isEmpty())
                    outcome.Other << QStringLiteral("key reported twice: ") + line;
                owner = ok.captured(3);
            } else if (const auto dup = dupLine.match(line);
                       dup.hasMatch() && dup.captured(2) == dup.captured(3)) {
                ++outcome.Collisions[dup.captured(1)];
                outcome.CollisionLines << line;
            } else {
                outcome.Other << line;
            }
        }
        if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
            outcome.Other << QStringLiteral("workstation exit code %1").arg(process->exitCode());
    }
    return outcome;
}

int WorkerOf(const QString& AMark) {
    return AMark.mid(1, AMark.indexOf(u'-') - 1).toInt();
}

TEST(Workstations, CollidingKeysFailLoudlyAndEverySuccessHasItsRowAndAuditRow) {
    TestSchema db(QStringLiteral("faults_ws"));
    // Each workstation's own patient and visit, for its visits, sections and documents.
    db.exec(QStringLiteral("INSERT INTO gm_pacientes (HISTORIA, NOMBRE) VALUES (1, 'FIJO'), (2, "
                           "'FIJO'), (3, 'FIJO'), (4, 'FIJO'); INSERT INTO gm_visitas (ID, "
                           "HISTORIA, MOTIVOC) VALUES (1, 1, 'FIJO'), (2, 2, 'FIJO'), (3, 3, "
                           "'FIJO'), (4, 4, 'FIJO');"));
    PasswordAccount account(db);
    const Outcome outcome = RunWorkstations(db, account);

    EXPECT_TRUE(outcome.Other.isEmpty()) << outcome.Other.join(u'\n').toStdString();
    EXPECT_FALSE(outcome.Output.contains(account.Password().toUtf8()))
        << "the password appeared in a workstation's output";

    // Every row is a success with the owner that reported it, and every success is a row.
    int successes = 0;
    for (const Kind& kind : Kinds) {
        QMap<qint32, QString> stored;
        for (const QStringList& row :
             db.rows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 <> 'FIJO' OR %2 IS NULL")
                         .arg(kind.Key, kind.Owner, kind.Table)))
            stored.insert(row.value(0).toInt(), row.value(1));
        const QMap<qint32, QString> reported = outcome.Successes.value(kind.Code);
        EXPECT_EQ(stored, reported) << kind.Table.toStdString() << ": rows and successes differ";
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kind.Table)).toInt(),
                  reported.size() + (kind.Code == u"PAC" || kind.Code == u"VIS" ? Workers : 0));
        // Only the key may collide, and every attempt is either a success or a collision.
        EXPECT_EQ(reported.size() + outcome.Collisions.value(kind.Code), Workers * Rounds)
            << kind.Code.toStdString();
        successes += reported.size();
    }

    // One audit row per success, by the workstation that wrote it, none for a collision.
    QMap<QString, int> audit; // "USUARIO|ACCION|COMENTARIO" -> count
    for (const QStringList& row :
         db.rows(QStringLiteral("SELECT USUARIO, ACCION, COMENTARIO FROM gl_tabla")))
        ++audit[row.join(u'|')];
    const auto auditRow = [](int AWorker, int AAction, const QString& AComment) {
        return QStringLiteral("%1|%2|%3").arg(100 + AWorker).arg(AAction).arg(AComment);
    };
    QMap<QString, int> expected;
    for (const QString& code : outcome.Successes.keys()) {
        for (auto it = outcome.Successes[code].cbegin(); it != outcome.Successes[code].cend();
             ++it) {
            const int worker = WorkerOf(it.value());
            if (code == u"PAC")
                ++expected[auditRow(worker, 7,
                                    QStringLiteral("HIST=%1 PACIENTE=PUESTO %2, %3")
                                        .arg(it.key())
                                        .arg(worker)
                                        .arg(it.value()))];
            else if (code == u"VIS")
                ++expected[auditRow(
                    worker, 8,
                    QStringLiteral("HIST=%1 VISITA=%2 NUEVA_VISITA").arg(worker).arg(it.key()))];
            else if (code == u"SEC")
                ++expected[auditRow(
                    worker, 6, QStringLiteral("HIST=%1 VISITA=%1 SECCION=1 GUARDADA").arg(worker))];
            else
                ++expected[auditRow(
                    worker, 29,
                    QStringLiteral("HIST=%1 ARCH=%2.pdf DES=%2").arg(worker).arg(it.value()))];
        }
    }
    EXPECT_EQ(audit, expected);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM gl_tabla WHERE INSTR(COMENTARIO, "
                                       "'%1') > 0")
                            .arg(account.Password())),
              QStringLiteral("0"))
        << "the password appeared in an audit comment";
    const int auditRows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM gl_tabla")).toInt();
    EXPECT_EQ(auditRows, successes);

    int collisions = 0;
    for (int count : outcome.Collisions)
        collisions += count;
    // Without a single collision the workstations never overlapped and the key race above
    // was not exercised at all.
    EXPECT_GT(collisions, 0);
    std::printf("%d workstations x %d rounds x %lld kinds: %d successes, %d key collisions "
                "(duplicate-key errors), %d audit rows, %lld rows lost\n",
                Workers, Rounds, static_cast<long long>(Kinds.size()), successes, collisions,
                auditRows,
                static_cast<long long>(Workers * Rounds * Kinds.size()) - successes - collisions);
}

} // namespace
