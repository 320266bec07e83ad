// Workstations on a three-node Galera cluster, every node taking writes: spread over the
// nodes they must end as they do on one server (no collision shown, every save one row and
// one audit row, nothing lost) with the three nodes holding the same tables; and when a node
// is stopped in the middle of a run, the workstations on the other nodes go on without an
// error while those on the stopped node get the connection error, keep what they had saved,
// and save again once the node is back and they have signed in again.
#include "WorkstationRun.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>

using testsupport::ServerAddress;
using testsupport::TestSchema;
using namespace workstations;

namespace {

// Runs the cluster script (stop-node, start-node, status) while the workstations' output is
// read, so that none of them stalls on a full pipe meanwhile.
bool ClusterAction(WorkstationRun* ARun, const char* AAction, int ANode) {
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral("bash"),
                 {QStringLiteral(CLINIC_GALERA_SCRIPT), QLatin1String(AAction),
                  testsupport::testClusterDir(), QString::number(ANode)});
    if (!script.waitForStarted(10000))
        return false;
    // Without an event loop the script's end is only noticed while someone waits on it.
    if (ARun)
        ARun->WaitFor(
            [&] { return script.waitForFinished(0) || script.state() == QProcess::NotRunning; },
            300000);
    script.waitForFinished(300000);
    return script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

// A node this test stopped is started again whatever the test's outcome, so that the tests
// after it find three nodes.
class StoppedNode {
public:
    explicit StoppedNode(int ANode) : FNode(ANode) {}
    ~StoppedNode() {
        if (FStopped)
            ClusterAction(nullptr, "start-node", FNode);
    }
    bool Stop(WorkstationRun& ARun) { return FStopped = ClusterAction(&ARun, "stop-node", FNode); }
    bool Start(WorkstationRun& ARun) {
        const bool started = ClusterAction(&ARun, "start-node", FNode);
        FStopped = !started;
        return started;
    }

private:
    int FNode;
    bool FStopped = false;
};

class ClusterWorkstations : public ::testing::Test {
protected:
    ClusterWorkstations() : FNodes(testsupport::testCluster()) {}

    // The schema, its fixture rows and the account reach every node before any workstation
    // connects there.
    void WaitForEveryNode(const TestSchema& ADb, int AWorkers) {
        for (const ServerAddress& node : FNodes)
            ASSERT_EQ(ADb.rowsOn(node, QStringLiteral("SELECT COUNT(*) FROM gm_visitas")),
                      QList<QStringList>{{QString::number(AWorkers)}});
    }

    QList<Plan> Spread(int AWorkers, int ARounds, const QStringList& AOptions) const {
        QList<Plan> plans;
        for (int worker = 1; worker <= AWorkers; ++worker)
            plans << Plan{FNodes[(worker - 1) % FNodes.size()], worker, ARounds, AOptions};
        return plans;
    }

    // Every node holds what the workstations reported, and the same tables as node 1. Gives
    // the audit rows ALoss excused.
    int ExpectNodesAgree(const TestSchema& ADb, const WorkstationRun& ARun, int AWorkers,
                         const NodeLoss& ALoss = {}) {
        const QString first = Checksums(ADb, FNodes[0]);
        int auditRowsLost = 0;
        for (int n = 0; n < FNodes.size(); ++n) {
            const QStringList differences =
                CompareWithServer(ADb, ARun, AWorkers, ALoss, &FNodes[n], &auditRowsLost);
            EXPECT_TRUE(differences.isEmpty())
                << "node " << n + 1 << ": " << differences.join(u'\n').toStdString();
            EXPECT_EQ(Checksums(ADb, FNodes[n]), first) << "node " << n + 1;
        }
        std::printf("checksums on each of the %lld nodes: %s\n",
                    static_cast<long long>(FNodes.size()), qPrintable(first));
        return auditRowsLost;
    }

    QList<ServerAddress> FNodes;
};

TEST_F(ClusterWorkstations, SpreadOverTheNodesCollisionsAreAbsorbedAndTheNodesAgree) {
    constexpr int Workers = 4;
    constexpr int Rounds = 40;
    ASSERT_EQ(FNodes.size(), 3);
    TestSchema db(FNodes[0], QStringLiteral("cluster_ws"));
    db.exec(FixtureRows(Workers));
    PasswordAccount account(db);
    WaitForEveryNode(db, Workers);

    WorkstationRun run(Spread(Workers, Rounds, {}), db.name(), account);
    run.Finish();

    for (const Report& report : run.Reports())
        EXPECT_TRUE(report.Other.isEmpty() && report.Errors.isEmpty() && report.Done)
            << report.Other.join(u'\n').toStdString();
    EXPECT_FALSE(run.Output().contains(account.Password().toUtf8()));
    const Totals totals = Count(run);
    EXPECT_EQ(totals.Shown, 0) << "collisions reached the users";
    EXPECT_EQ(totals.Saved, Workers * Rounds * int(Kinds().size()));
    EXPECT_GT(totals.Absorbed, 0) << "the workstations never collided";
    ExpectNodesAgree(db, run, Workers);
    std::printf("cluster of 3 nodes, %d workstations x %d rounds x %lld kinds: %d attempts, %d "
                "saved, %d collisions absorbed by trying again, %d shown to users, %d other "
                "errors, %d rows lost\n",
                Workers, Rounds, static_cast<long long>(Kinds().size()), totals.Attempts,
                totals.Saved, totals.Absorbed, totals.Shown, totals.Errors, LostSaves(db, run));
}

// The errors a session meets when its node goes away: the client library's lost connection
// or gone server, the server's own words while it shuts down or before it is back in step
// with the cluster, and the statement layer's refusal once the connection is closed.
bool IsNodeGoneError(unsigned int ACode) {
    switch (ACode) {
    case 0:    // "No hay conexión con la base de datos."
    case 1047: // WSREP has not yet prepared node for application use
    case 1053: // Server shutdown in progress
    case 1927: // Connection was killed
    case 2006: // server has gone away
    case 2013: // Lost connection to server during query
        return true;
    default:
        return false;
    }
}

TEST_F(ClusterWorkstations, ANodeStoppedMidRunCostsItsWorkstationsNothingSaved) {
    constexpr int Workers = 6; // two on each node
    constexpr int StoppedNodeNumber = 3;
    ASSERT_EQ(FNodes.size(), 3);
    TestSchema db(FNodes[0], QStringLiteral("cluster_fail"));
    db.exec(FixtureRows(Workers));
    PasswordAccount account(db);
    WaitForEveryNode(db, Workers);

    const auto onStoppedNode = [](int AWorker) {
        return (AWorker - 1) % 3 + 1 == StoppedNodeNumber;
    };
    WorkstationRun run(Spread(Workers, 5000,
                              {QStringLiteral("--until-stop"), QStringLiteral("--reconnect"),
                               QStringLiteral("--pause-ms"), QStringLiteral("20")}),
                       db.name(), account);
    const auto saves = [&](int AWorker) { return int(run.Of(AWorker).Saved.size()); };
    ASSERT_TRUE(run.WaitFor(
        [&] {
            for (int worker = 1; worker <= Workers; ++worker)
                if (saves(worker) < 8)
                    return false;
            return true;
        },
        60000));

    StoppedNode node(StoppedNodeNumber);
    QMap<int, int> savedBeforeStop;
    for (int worker = 1; worker <= Workers; ++worker)
        savedBeforeStop[worker] = saves(worker);
    ASSERT_TRUE(node.Stop(run));
    run.WaitFor([] { return false; }, 1000);
    QMap<int, int> savedWhileDown;
    for (int worker = 1; worker <= Workers; ++worker)
        savedWhileDown[worker] = saves(worker);
    ASSERT_TRUE(node.Start(run));

    // Back: the workstations of the stopped node have signed in again and saved some more;
    // the others kept saving all along.
    const bool resumed = run.WaitFor(
        [&] {
            for (int worker = 1; worker <= Workers; ++worker) {
                const Report& report = run.Of(worker);
                if (onStoppedNode(worker) ? report.SavedAfterLastReconnect() < 8
                                          : saves(worker) < savedWhileDown[worker] + 8)
                    return false;
            }
            return true;
        },
        120000);
    run.Finish();
    EXPECT_TRUE(resumed) << "the workstations did not all save again after the node came back";

    QStringList stoppedNodeErrors;
    for (int worker = 1; worker <= Workers; ++worker) {
        const Report& report = run.Of(worker);
        EXPECT_TRUE(report.Other.isEmpty() && report.Done)
            << "W" << worker << ": " << report.Other.join(u'\n').toStdString();
        EXPECT_TRUE(report.Shown.isEmpty()) << "W" << worker << " was shown a collision";
        if (!onStoppedNode(worker)) {
            EXPECT_TRUE(report.Errors.isEmpty())
                << "W" << worker << " on a running node: " << report.Errors.size()
                << " errors, the first: " << report.Errors.value(0).Message.toStdString();
            EXPECT_GT(savedWhileDown[worker], savedBeforeStop[worker])
                << "W" << worker << " did not save while the other node was down";
            continue;
        }
        EXPECT_FALSE(report.Errors.isEmpty()) << "W" << worker << " never noticed";
        EXPECT_FALSE(report.Reconnects.isEmpty()) << "W" << worker << " never signed in again";
        for (const Attempt& error : report.Errors) {
            EXPECT_TRUE(IsNodeGoneError(error.Code))
                << "W" << worker << ": " << error.Code << " " << error.Message.toStdString();
            stoppedNodeErrors << QStringLiteral("%1 %2").arg(error.Code).arg(error.Message);
        }
    }
    stoppedNodeErrors.removeDuplicates();

    // An INSERT whose answer was lost with the node may still have been stored: the user saw
    // the error, the row is there (on every node), and it has no audit row. A save that went
    // through just before the node left may have lost its audit row, whose insert then failed:
    // the audit never undoes or stops the action it records.
    const NodeLoss loss{StoredThoughReportedFailed(db, run), RoundsWithErrors(run)};
    const int auditRowsLost = ExpectNodesAgree(db, run, Workers, loss);
    const Totals totals = Count(run);
    std::printf(
        "node %d stopped mid-run, %d workstations (2 a node): %d attempts, %d saved "
        "(%d before the stop), %d collisions absorbed, %d shown to users, %d errors on "
        "the stopped node (%s), %lld stored though their answer was lost, %d audit rows lost "
        "with the node, %d rows lost\n",
        StoppedNodeNumber, Workers, totals.Attempts, totals.Saved,
        [&] {
            int sum = 0;
            for (int saved : savedBeforeStop)
                sum += saved;
            return sum;
        }(),
        totals.Absorbed, totals.Shown, totals.Errors,
        qPrintable(stoppedNodeErrors.join(QStringLiteral("; "))),
        static_cast<long long>(loss.StoredWithoutAnswer.size()), auditRowsLost, LostSaves(db, run));
}

} // namespace
