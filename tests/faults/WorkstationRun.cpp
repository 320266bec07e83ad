/*
 * Runs separate workstation helper processes against the server and reads what they report, then
 * checks that against what the database holds. WorkstationRun starts one helper per Plan, passes
 * its arguments on the command line and the connection details on stdin, waits for every "READY",
 * and releases all of them with "GO". While a test waits in WaitFor or Finish, ReadAvailable turns
 * each helper's stdout lines into that worker's Report of saves, duplicates, errors, reconnects
 * and other lines. After Finish the free functions compare those reports with the tables and the
 * gl_tabla audit rows, on the default server or on a given node. PasswordAccount supplies the
 * throwaway login the helpers use.
 */
#include "WorkstationRun.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

using testsupport::ServerAddress;
using testsupport::TestSchema;

namespace workstations {

// The user name and password come from the global random generator, so each account is distinct.
// The same credentials are created for host "%" and for "localhost", each granted everything on
// the test database only.
PasswordAccount::PasswordAccount(const TestSchema& ADb)
    : FDb(ADb), FUser(QStringLiteral("puesto_%1").arg(QRandomGenerator::global()->generate())),
      FPassword(
          QStringLiteral("Clave-%1-Secreta").arg(QRandomGenerator::global()->generate64(), 0, 16)) {
    for (const char* host : {"%", "localhost"})
        FDb.exec(QStringLiteral("CREATE USER '%1'@'%2' IDENTIFIED BY '%3'; GRANT ALL ON `%4`.* "
                                "TO '%1'@'%2';")
                     .arg(FUser, QLatin1String(host), FPassword, FDb.name()));
}

// Exceptions are swallowed so that a destructor never throws. IF EXISTS covers an account whose
// creation failed partway.
PasswordAccount::~PasswordAccount() {
    try {
        FDb.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%', '%1'@'localhost';").arg(FUser));
    } catch (...) {
    }
}

// Each Kind gives the code used in attempt lines, its table, the key column, and the column
// holding the owner mark, which is 'FIJO' for fixture rows and the attempt's mark for saved rows.
// The order matters, because CompareWithServer treats the first two as the fixture tables.
const QList<Kind>& Kinds() {
    static const QList<Kind> kinds = {
        {QStringLiteral("PAC"), QStringLiteral("gm_pacientes"), QStringLiteral("HISTORIA"),
         QStringLiteral("NOMBRE")},
        {QStringLiteral("VIS"), QStringLiteral("gm_visitas"), QStringLiteral("ID"),
         QStringLiteral("MOTIVOC")},
        {QStringLiteral("SEC"), QStringLiteral("gm_resultados"), QStringLiteral("ID"),
         QStringLiteral("MEMO")},
        {QStringLiteral("DOC"), QStringLiteral("gd_documentos"), QStringLiteral("ID"),
         QStringLiteral("DESCRIPCION")},
    };
    return kinds;
}

// With 2 workers this yields "INSERT INTO gm_pacientes (HISTORIA, NOMBRE) VALUES (1, 'FIJO'), (2,
// 'FIJO'); INSERT INTO gm_visitas (ID, HISTORIA, MOTIVOC) VALUES (1, 1, 'FIJO'), (2, 2, 'FIJO');".
// AWorkers must be at least 1 for the VALUES lists to be non-empty.
QString FixtureRows(int AWorkers) {
    QStringList patients, visits;
    for (int worker = 1; worker <= AWorkers; ++worker) {
        patients << QStringLiteral("(%1, 'FIJO')").arg(worker);
        visits << QStringLiteral("(%1, %1, 'FIJO')").arg(worker);
    }
    return QStringLiteral("INSERT INTO gm_pacientes (HISTORIA, NOMBRE) VALUES %1; INSERT INTO "
                          "gm_visitas (ID, HISTORIA, MOTIVOC) VALUES %2;")
        .arg(patients.join(u", "), visits.join(u", "));
}

WorkstationRun::WorkstationRun(const QList<Plan>& APlans, const QString& ADatabase,
                               const PasswordAccount& AAccount) {
    for (const Plan& plan : APlans) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::SeparateChannels);
        // The arguments are the worker number, the rounds, then the plan's own options.
        process->start(QStringLiteral(CLINIC_FAULTS_WORKSTATION),
                       QStringList{QString::number(plan.Worker), QString::number(plan.Rounds)} +
                           plan.Options);
        if (!process->waitForStarted(30000))
            throw std::runtime_error("the workstation helper does not start");
        // Five lines go to the helper's stdin: host, port, database, user and password. The first
        // two .arg calls fill %1 and %2, and the three-argument call fills %3 to %5.
        process->write(QStringLiteral("%1\n%2\n%3\n%4\n%5\n")
                           .arg(plan.Server.host)
                           .arg(plan.Server.port)
                           .arg(ADatabase, AAccount.User(), AAccount.Password())
                           .toUtf8());
        process->waitForBytesWritten(30000);
        FProcesses.push_back(std::move(process));
        FWorkers << plan.Worker;
        // The index operator creates an empty Report, so every worker has one even if it never
        // prints.
        FReports[plan.Worker];
    }
    // The first line of each helper is read in turn. If a helper exits first, the loop ends and
    // the line read does not equal "READY", so the error carries the helper's stderr.
    for (auto& process : FProcesses) {
        while (!process->canReadLine() && process->state() == QProcess::Running)
            process->waitForReadyRead(1000);
        const QByteArray ready = process->readLine().trimmed();
        if (ready != "READY")
            throw std::runtime_error("a workstation did not get ready: " + ready.toStdString() +
                                     process->readAllStandardError().toStdString());
    }
    // QProcess sends only while someone waits on that process: push every "GO" out before
    // waiting for any of them, or the workstations would run one after the other.
    for (auto& process : FProcesses)
        process->write("GO\n");
    for (auto& process : FProcesses)
        process->waitForBytesWritten(30000);
}

// Helpers still running are killed, with up to 10 s of waiting for each.
WorkstationRun::~WorkstationRun() {
    for (auto& process : FProcesses) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(10000);
        }
    }
}

// Each helper's stdout and stderr are appended to FOutput, but only stdout is parsed. A line
// without its newline yet stays in FPending[worker] until the rest arrives.
void WorkstationRun::ReadAvailable() {
    for (std::size_t i = 0; i < FProcesses.size(); ++i) {
        QProcess& process = *FProcesses[i];
        const int worker = FWorkers[int(i)];
        // Without an event loop a process's pipe is only read while someone waits on it.
        if (process.state() == QProcess::Running)
            process.waitForReadyRead(0);
        const QByteArray chunk = process.readAllStandardOutput();
        FOutput += chunk + process.readAllStandardError();
        QByteArray& pending = FPending[worker];
        pending += chunk;
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            Take(worker, QString::fromUtf8(pending.left(end)));
            pending.remove(0, end + 1);
        }
    }
}

// Example: "OK PAC 12 W3-7 0 abc" gives kind PAC, key 12, mark W3-7, code 0 and text "abc", and
// goes to Saved. DUP lines go to Shown and ERR lines go to Errors.
void WorkstationRun::Take(int AWorker, const QString& ALine) {
    static const QRegularExpression attemptLine(
        QStringLiteral("^(OK|DUP|ERR) (\\w+) (\\d+) (W\\d+-\\d+) (\\d+) ?(.*)$"));
    Report& report = FReports[AWorker];
    if (ALine == u"DONE") {
        report.Done = true;
    } else if (ALine == u"RECONNECTED") {
        // Records how many saves had been reported when the reconnect happened, which places it
        // within Saved.
        report.Reconnects << int(report.Saved.size());
    } else if (const auto match = attemptLine.match(ALine); match.hasMatch()) {
        const Attempt attempt{match.captured(2), match.captured(3).toInt(), match.captured(4),
                              match.captured(5).toUInt(), match.captured(6)};
        if (match.captured(1) == u"OK")
            report.Saved << attempt;
        else if (match.captured(1) == u"DUP")
            report.Shown << attempt;
        else
            report.Errors << attempt;
    } else {
        // Any line not in the exact format, such as one with extra spaces, lands here.
        report.Other << ALine;
    }
}

// Returns true as soon as the condition holds. The condition is tested before the deadline, so one
// that is true at the deadline still counts. Once no helper is running it reads one last time and
// returns the final verdict. Each pass blocks up to 20 ms on the first helper only, and the others
// are drained by the next ReadAvailable.
bool WorkstationRun::WaitFor(const std::function<bool()>& ACondition, int ATimeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        ReadAvailable();
        if (ACondition())
            return true;
        if (clock.elapsed() > ATimeoutMs)
            return false;
        bool running = false;
        for (auto& process : FProcesses)
            running |= process->state() == QProcess::Running;
        if (!running) {
            ReadAvailable();
            return ACondition();
        }
        FProcesses.front()->waitForReadyRead(20);
    }
}

// All STOP lines are written and flushed before any waiting starts. Each helper then gets its
// stdin closed and up to 300 s to exit, with output read between waits so a helper writing to a
// full pipe can go on. A crash or nonzero exit code is noted in that worker's Other list.
void WorkstationRun::Finish() {
    for (auto& process : FProcesses)
        if (process->state() == QProcess::Running)
            process->write("STOP\n");
    for (auto& process : FProcesses)
        if (process->state() == QProcess::Running)
            process->waitForBytesWritten(30000);
    for (std::size_t i = 0; i < FProcesses.size(); ++i) {
        QProcess& process = *FProcesses[i];
        process.closeWriteChannel();
        QElapsedTimer clock;
        clock.start();
        while (process.state() != QProcess::NotRunning && clock.elapsed() < 300000) {
            process.waitForFinished(200);
            ReadAvailable();
        }
        if (process.state() != QProcess::NotRunning)
            throw std::runtime_error("a workstation did not finish");
        ReadAvailable();
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            FReports[FWorkers[int(i)]].Other
                << QStringLiteral("workstation exit code %1").arg(process.exitCode());
    }
}

// Absorbed is the sum of the Code field over saved attempts. Attempts counts saves, duplicates and
// errors, but not Other lines.
Totals Count(const WorkstationRun& ARun) {
    Totals totals;
    for (const Report& report : ARun.Reports()) {
        totals.Saved += int(report.Saved.size());
        totals.Shown += int(report.Shown.size());
        totals.Errors += int(report.Errors.size());
        for (const Attempt& saved : report.Saved)
            totals.Absorbed += int(saved.Code);
    }
    totals.Attempts = totals.Saved + totals.Shown + totals.Errors;
    return totals;
}

namespace {

// "W12-3" gives mid(1, 2) = "12" and so 12.
int WorkerOf(const QString& AMark) {
    return AMark.mid(1, AMark.indexOf(u'-') - 1).toInt();
}

// For worker 3, action 7 and comment C this gives "103|7|C", matching a gl_tabla row whose
// USUARIO, ACCION and COMENTARIO are joined with '|'.
QString AuditRow(int AWorker, int AAction, const QString& AComment) {
    return QStringLiteral("%1|%2|%3").arg(100 + AWorker).arg(AAction).arg(AComment);
}

// The comment text differs by kind. PAC carries the key, worker and mark, VIS the worker and key,
// SEC only the worker, and every other kind the worker and the mark as file name.
QString ExpectedAudit(const QString& AKind, qint32 AKey, const QString& AMark) {
    const int worker = WorkerOf(AMark);
    if (AKind == u"PAC")
        return AuditRow(
            worker, 7,
            QStringLiteral("HIST=%1 PACIENTE=PUESTO %2, %3").arg(AKey).arg(worker).arg(AMark));
    if (AKind == u"VIS")
        return AuditRow(worker, 8,
                        QStringLiteral("HIST=%1 VISITA=%2 NUEVA_VISITA").arg(worker).arg(AKey));
    if (AKind == u"SEC")
        return AuditRow(worker, 6,
                        QStringLiteral("HIST=%1 VISITA=%1 SECCION=1 GUARDADA").arg(worker));
    return AuditRow(worker, 29,
                    QStringLiteral("HIST=%1 ARCH=%2.pdf DES=%2").arg(worker).arg(AMark));
}

// A QMap iterates in key order, so two maps that are equal give equal text, for example "1=W1-1
// 2=W2-1".
QString Describe(const QMap<qint32, QString>& ARows) {
    QStringList parts;
    for (auto it = ARows.cbegin(); it != ARows.cend(); ++it)
        parts << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    return parts.join(u' ');
}

} // namespace

// For each kind, the non-fixture rows (key to owner mark) must equal the reported saves. Rows
// carrying a mark from ALoss.StoredWithoutAnswer are removed from the stored side first. The
// fixture rows must all remain, and the audit rows must match the saves. Queries go to ANode when
// it is given, else to the default server.
QStringList CompareWithServer(const TestSchema& ADb, const WorkstationRun& ARun, int AWorkers,
                              const NodeLoss& ALoss, const ServerAddress* ANode,
                              int* AAuditRowsLost) {
    const auto rows = [&](const QString& ASql) {
        return ANode ? ADb.rowsOn(*ANode, ASql) : ADb.rows(ASql);
    };
    QStringList differences;
    for (const Kind& kind : Kinds()) {
        QMap<qint32, QString> stored;
        for (const QStringList& row :
             rows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 <> 'FIJO' OR %2 IS NULL")
                      .arg(kind.Key, kind.Owner, kind.Table)))
            stored.insert(row.value(0).toInt(), row.value(1));
        QMap<qint32, QString> reported;
        for (const Report& report : ARun.Reports())
            for (const Attempt& saved : report.Saved)
                if (saved.Kind == kind.Code) {
                    // A key reported twice is itself a difference, and insert keeps the later
                    // mark.
                    if (reported.contains(saved.Key))
                        differences
                            << QStringLiteral("%1 %2 reported twice").arg(kind.Code).arg(saved.Key);
                    reported.insert(saved.Key, saved.Mark);
                }
        for (const Attempt& doubt : ALoss.StoredWithoutAnswer)
            if (doubt.Kind == kind.Code)
                for (auto it = stored.begin(); it != stored.end();)
                    it = it.value() == doubt.Mark ? stored.erase(it) : std::next(it);
        if (stored != reported)
            differences << QStringLiteral("%1: rows [%2] but saves [%3]")
                               .arg(kind.Table, Describe(stored), Describe(reported));
    }
    // These are PAC and VIS, the two tables that FixtureRows fills.
    for (const Kind& kind : Kinds().mid(0, 2)) {
        const QString fixed = rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'FIJO'")
                                       .arg(kind.Table, kind.Owner))
                                  .value(0)
                                  .value(0);
        if (fixed.toInt() != AWorkers)
            differences << QStringLiteral("%1: %2 fixture rows left of %3")
                               .arg(kind.Table, fixed)
                               .arg(AWorkers);
    }

    // One audit row per save, by the workstation that made it; none for anything else.
    QMap<QString, int> audit;
    for (const QStringList& row :
         rows(QStringLiteral("SELECT USUARIO, ACCION, COMENTARIO FROM gl_tabla")))
        ++audit[row.join(u'|')];
    // Expected counts one audit row per save. Excusable counts the saves from rounds in
    // ALoss.RoundsCutShort, whose audit row may have gone missing.
    QMap<QString, int> expected, excusable;
    for (const Report& report : ARun.Reports())
        for (const Attempt& saved : report.Saved) {
            const QString row = ExpectedAudit(saved.Kind, saved.Key, saved.Mark);
            ++expected[row];
            if (ALoss.RoundsCutShort.contains(saved.Mark))
                ++excusable[row];
        }
    int lost = 0;
    QStringList wrong;
    for (auto it = audit.cbegin(); it != audit.cend(); ++it)
        if (!expected.contains(it.key()))
            wrong << QStringLiteral("stored %1 x%2 for no save").arg(it.key()).arg(it.value());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const int stored = audit.value(it.key());
        // Example: with 2 expected and 1 excusable, 2 stored passes, 1 stored passes and adds 1 to
        // lost, and 0 or 3 stored is wrong.
        if (stored > it.value() || stored < it.value() - excusable.value(it.key()))
            wrong << QStringLiteral("%1 stored x%2, expected x%3")
                         .arg(it.key())
                         .arg(stored)
                         .arg(it.value());
        else
            lost += it.value() - stored;
    }
    if (!wrong.isEmpty())
        differences << QStringLiteral("audit rows differ: ") + wrong.join(u"; ");
    if (AAuditRowsLost)
        *AAuditRowsLost = lost;
    return differences;
}

// Counts reported saves whose key|mark pair is absent from the default server's table. Extra rows
// are ignored.
int LostSaves(const TestSchema& ADb, const WorkstationRun& ARun) {
    int lost = 0;
    for (const Kind& kind : Kinds()) {
        QSet<QString> stored;
        for (const QStringList& row : ADb.rows(
                 QStringLiteral("SELECT %1, %2 FROM %3").arg(kind.Key, kind.Owner, kind.Table)))
            stored.insert(row.join(u'|'));
        for (const Report& report : ARun.Reports())
            for (const Attempt& saved : report.Saved)
                if (saved.Kind == kind.Code &&
                    !stored.contains(QStringLiteral("%1|%2").arg(saved.Key).arg(saved.Mark)))
                    ++lost;
    }
    return lost;
}

// Example: an error marked "W2-5" adds W2-5 and W2-4, while "W2-1" adds only itself.
QSet<QString> RoundsWithErrors(const WorkstationRun& ARun) {
    QSet<QString> rounds;
    for (const Report& report : ARun.Reports())
        for (const Attempt& error : report.Errors) {
            rounds.insert(error.Mark);
            // The round before may have ended with a save whose audit row went with the node
            // while the next round's first statement found it gone. Marks are "W<n>-<round>".
            const qsizetype dash = error.Mark.lastIndexOf(u'-');
            bool numbered = false;
            const int round = error.Mark.mid(dash + 1).toInt(&numbered);
            if (dash > 0 && numbered && round > 1)
                rounds.insert(error.Mark.left(dash + 1) + QString::number(round - 1));
        }
    return rounds;
}

// Collects every reported error whose mark nevertheless appears in the owner column of its kind's
// table, using one COUNT query per error.
QList<Attempt> StoredThoughReportedFailed(const TestSchema& ADb, const WorkstationRun& ARun) {
    QList<Attempt> found;
    for (const Report& report : ARun.Reports())
        for (const Attempt& error : report.Errors)
            for (const Kind& kind : Kinds())
                if (kind.Code == error.Kind &&
                    ADb.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = '%3'")
                                   .arg(kind.Table, kind.Owner, error.Mark))
                            .toInt() > 0)
                    found << error;
    return found;
}

// CHECKSUM TABLE gives (database.table, sum) rows, and section(u'.', 1) keeps only the table name.
// The result has the form "gm_pacientes=<sum> …", so two nodes can be compared as strings.
QString Checksums(const TestSchema& ADb, const ServerAddress& ANode) {
    QStringList sums;
    for (const QStringList& row :
         ADb.rowsOn(ANode, QStringLiteral("CHECKSUM TABLE gm_pacientes, gm_visitas, gm_resultados, "
                                          "gd_documentos, gl_tabla")))
        sums << row.value(0).section(u'.', 1) + u'=' + row.value(1);
    return sums.join(u' ');
}

} // namespace workstations
