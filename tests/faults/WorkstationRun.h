#pragma once

// Several workstations at once, each a faults_workstation process with its own data module,
// connected to the server (or the cluster node) the test gives it, and what they reported;
// and the checks every such run must pass against the rows the servers hold.

#include "TestDatabase.h"

#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace workstations {

// An account of the test's own with a password, so that a leak of it can be looked for.
class PasswordAccount {
public:
    explicit PasswordAccount(const testsupport::TestSchema& ADb);
    ~PasswordAccount();
    const QString& User() const { return FUser; }
    const QString& Password() const { return FPassword; }

private:
    const testsupport::TestSchema& FDb;
    QString FUser;
    QString FPassword;
};

// The four kinds of new row, each with its owner column (where the workstation's mark goes).
struct Kind {
    QString Code, Table, Key, Owner;
};
const QList<Kind>& Kinds();

// The fixture rows every run starts from: workstation N's patient and visit, key N.
QString FixtureRows(int AWorkers);

struct Plan {
    testsupport::ServerAddress Server;
    int Worker = 0;
    int Rounds = 0;
    QStringList Options; // --until-stop, --reconnect, --pause-ms N
};

struct Attempt {
    QString Kind;
    qint32 Key = 0;
    QString Mark;
    unsigned int Code = 0;
    QString Message;
};

// What one workstation said, in order.
struct Report {
    QList<Attempt> Saved;  // OK lines; Code holds the collisions absorbed
    QList<Attempt> Shown;  // DUP lines: a collision that reached the user
    QList<Attempt> Errors; // ERR lines
    QList<int> Reconnects; // how many saves it had reported when it signed in again
    QStringList Other;     // anything else (LEAK, malformed lines)
    bool Done = false;
    int SavedAfterLastReconnect() const {
        return Reconnects.isEmpty() ? 0 : int(Saved.size()) - Reconnects.last();
    }
};

class WorkstationRun {
public:
    WorkstationRun(const QList<Plan>& APlans, const QString& ADatabase,
                   const PasswordAccount& AAccount);
    ~WorkstationRun();

    // Reads what the workstations said until ACondition holds (checked after each read) or
    // ATimeoutMs passed; false on the timeout.
    bool WaitFor(const std::function<bool()>& ACondition, int ATimeoutMs);
    // Asks workstations started with --until-stop to end their rounds, then waits for all.
    void Finish();

    const Report& Of(int AWorker) const { return FReports.find(AWorker).value(); }
    const QMap<int, Report>& Reports() const { return FReports; }
    // Everything the processes wrote, for the look-out for the password.
    const QByteArray& Output() const { return FOutput; }

private:
    void ReadAvailable();
    void Take(int AWorker, const QString& ALine);

    std::vector<std::unique_ptr<QProcess>> FProcesses;
    QList<int> FWorkers;
    QMap<int, QByteArray> FPending;
    QMap<int, Report> FReports;
    QByteArray FOutput;
};

struct Totals {
    int Attempts = 0, Saved = 0, Absorbed = 0, Shown = 0, Errors = 0;
};
Totals Count(const WorkstationRun& ARun);

// What a node that went away may leave behind, and nothing else may: rows of attempts whose
// answer was lost with the connection (stored, reported as an error, never audited), and
// saves, in a round that then ended in an error, whose audit row was lost (the audit insert
// fails silently by design: a save is never undone for its audit row).
struct NodeLoss {
    QList<Attempt> StoredWithoutAnswer;
    QSet<QString> RoundsCutShort; // owner marks
};

// The rows of the four kinds and the audit trail as ADb holds them (read on ANode when given)
// against what the workstations reported: every save is one row with its owner's mark and one
// audit row by that workstation; no row without a save, no audit row without a save, except
// what ALoss allows. Empty when all agree, otherwise what differs. AAuditRowsLost, when given,
// gets the number of audit rows ALoss excused.
QStringList CompareWithServer(const testsupport::TestSchema& ADb, const WorkstationRun& ARun,
                              int AWorkers, const NodeLoss& ALoss = {},
                              const testsupport::ServerAddress* ANode = nullptr,
                              int* AAuditRowsLost = nullptr);

// Saves whose row (that key with that mark) ADb does not hold.
int LostSaves(const testsupport::TestSchema& ADb, const WorkstationRun& ARun);

// Errors whose attempt left a row behind: the server stored it, the answer never arrived.
// And the rounds in which a workstation met an error, with the round before each.
QSet<QString> RoundsWithErrors(const WorkstationRun& ARun);
QList<Attempt> StoredThoughReportedFailed(const testsupport::TestSchema& ADb,
                                          const WorkstationRun& ARun);

// CHECKSUM TABLE of the practice's written tables on one node, after a causal wait.
QString Checksums(const testsupport::TestSchema& ADb, const testsupport::ServerAddress& ANode);

} // namespace workstations
