// Sessions on a node of the Galera cluster: the data module asks for causal reads, so "the
// largest key plus one" and a list re-run count every row committed on any node before them;
// and a key stored on another node between our allocation and our INSERT is absorbed, whether
// this node reports it as a duplicate or as the conflict it lost.
#include "CoreTestSupport.h"
#include "EDatabaseError.h"

#include <gtest/gtest.h>

#include <cstdio>

using testsupport::ServerAddress;
using testsupport::TestSchema;

namespace {

class ClusterReads : public DataModuleTest {
protected:
    ClusterReads()
        : FNodes(testsupport::testCluster()), FDb(FNodes.value(0), QStringLiteral("causal")) {
        // The schema is made on node 1; node 2 must have it before anyone connects there.
        FDb.rowsOn(FNodes.value(1), QStringLiteral("SELECT COUNT(*) FROM gm_visitas"));
    }

    // A data module signed in on ANode (its configuration names that node alone).
    std::unique_ptr<TdmMain> ConnectedTo(const ServerAddress& ANode) {
        auto dm = CreateDataModule();
        TDBConnectionConfig config = ConfigFor(FDb);
        config.Port = ANode.port;
        dm->SetConfig(config);
        QString error;
        EXPECT_TRUE(dm->ConnectDatabase(error)) << error.toStdString();
        return dm;
    }

    static qint32 Scalar(DatabaseConnection& AConnection, const QString& ASql) {
        TQuery query(AConnection);
        query.SetSQL(ASql);
        query.Open();
        return query.FieldByName(QStringLiteral("v")).AsInteger();
    }

    QList<ServerAddress> FNodes;
    TestSchema FDb;
};

TEST_F(ClusterReads, ANodesSessionCountsEveryRowCommittedOnAnotherNodeBefore) {
    const auto dm = ConnectedTo(FNodes[1]);
    EXPECT_TRUE(dm->FDConn.IsClusterNode());
    EXPECT_EQ(Scalar(dm->FDConn, QStringLiteral("SELECT @@SESSION.wsrep_sync_wait AS v")), 3);

    // Another workstation on node 1 stores visit after visit; each time, at once, node 2's
    // session allocates the next key and re-runs the list.
    DatabaseConnection other;
    other.Open(ParamsFor(FDb));
    TQuery insert(other);
    insert.SetSQL(QStringLiteral("INSERT INTO gm_visitas (ID, MOTIVOC) VALUES (:id, 'NODO 1')"));
    TQuery list(dm->FDConn);
    list.SetSQL(QStringLiteral("SELECT ID FROM gm_visitas ORDER BY ID DESC LIMIT 250"));
    QStringList missed;
    for (qint32 id = 1; id <= 300; ++id) {
        insert.ParamByName(QStringLiteral("id")).SetInteger(id);
        insert.ExecSQL();
        const qint32 next = dm->GetNextId(QStringLiteral("gm_visitas"), QStringLiteral("ID"));
        list.Open();
        const qint32 first = list.FieldByName(QStringLiteral("ID")).AsInteger();
        if (next != id + 1 || first != id)
            missed
                << QStringLiteral("after %1: next %2, list from %3").arg(id).arg(next).arg(first);
    }
    EXPECT_TRUE(missed.isEmpty()) << missed.join(u'\n').toStdString();
}

// Node 1 stores the very key node 2 just allocated, before node 2's INSERT. With the server's
// own retry of an autocommit statement switched off, the loser of a certification conflict
// hears of it as a deadlock; when node 2 has applied node 1's row already, as a duplicate.
TEST_F(ClusterReads, AKeyStoredOnAnotherNodeMeanwhileIsAbsorbed) {
    const auto dm = ConnectedTo(FNodes[1]);
    TQuery noServerRetry(dm->FDConn);
    noServerRetry.SetSQL(QStringLiteral("SET SESSION wsrep_retry_autocommit = 0"));
    noServerRetry.ExecSQL();
    DatabaseConnection other;
    other.Open(ParamsFor(FDb));
    TQuery theirs(other);
    theirs.SetSQL(QStringLiteral("INSERT INTO gm_visitas (ID, MOTIVOC) VALUES (:id, 'NODO 1')"));
    TQuery ours(dm->FDConn);
    ours.SetSQL(QStringLiteral("INSERT INTO gm_visitas (ID, MOTIVOC) VALUES (:id, 'NODO 2')"));

    QMap<unsigned int, int> reportedAs;
    constexpr int Rounds = 40;
    for (int round = 0; round < Rounds; ++round) {
        int attempts = 0;
        qint32 allocated = 0;
        const qint32 stored = dm->InsertWithNextId(
            QStringLiteral("gm_visitas"), QStringLiteral("ID"), [&](qint32 AKey) {
                if (++attempts == 1) {
                    allocated = AKey;
                    theirs.ParamByName(QStringLiteral("id")).SetInteger(AKey);
                    theirs.ExecSQL();
                }
                ours.ParamByName(QStringLiteral("id")).SetInteger(AKey);
                try {
                    ours.ExecSQL();
                } catch (const EDatabaseError& e) {
                    ++reportedAs[e.ErrorCode()];
                    throw;
                }
            });
        ASSERT_EQ(attempts, 2) << "round " << round;
        EXPECT_EQ(stored, allocated + 1) << "round " << round;
    }
    EXPECT_EQ(reportedAs.value(1062) + reportedAs.value(1213), Rounds);
    // Both nodes hold both rows of every round, ours under the key after theirs.
    for (const ServerAddress& node : FNodes.mid(0, 2))
        EXPECT_EQ(FDb.rowsOn(node, QStringLiteral("SELECT COUNT(*), SUM(MOTIVOC = 'NODO 2') FROM "
                                                  "gm_visitas")),
                  (QList<QStringList>{{QString::number(2 * Rounds), QString::number(Rounds)}}));
    std::printf("a key taken on node 1 meanwhile, %d rounds: node 2 heard %d duplicates and %d "
                "lost conflicts (deadlock), every one absorbed\n",
                Rounds, reportedAs.value(1062), reportedAs.value(1213));
}

} // namespace
