// New rows under "the largest key plus one" when another workstation may store the same key
// first: the data module tries the next key, a bounded number of times, and only for a
// collision on the key. "Another workstation" is the command-line client, a session of its own
// on the same server, writing between our key allocation and our INSERT.
#include "CoreTestSupport.h"
#include "EDatabaseError.h"

#include <gtest/gtest.h>

#include <functional>

using testsupport::TestSchema;

namespace {

// One new-key row: the table and key to allocate, our INSERT, what the other workstation writes
// before each attempt, and the expected stored key, attempt count and error.
struct NewKeyCase {
    const char* Label;
    QString Setup;      // run once before the insert
    QString Table, Key; // the key allocated
    // The INSERT of ours for a key (":k"), and what the other workstation stores, by attempt,
    // just before it ("" for nothing; "%1" is our key).
    QString Insert;
    // Called with the attempt number, starting at 1. The text "DEADLOCK" is a marker: that attempt
    // throws error 1213 instead of running SQL.
    std::function<QString(int AAttempt)> Other;
    qint32 FirstKey;    // proposed first key, 0 for none
    // This is what InsertWithNextId returns. It stays 0 when an exception reaches the test.
    qint32 StoredKey;   // 0: the insert fails
    // KeyCollisionRetries must then equal this count minus one.
    int Attempts;       // times our INSERT ran
    // A value of 0 means nothing was raised.
    unsigned int Error; // the error that reaches the caller when it fails
};

void PrintTo(const NewKeyCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Label;
}

class NewKeys : public DataModuleTest, public ::testing::WithParamInterface<NewKeyCase> {};

// :k is bound by name to the key of each attempt.
const QString NuevaVisita =
    QStringLiteral("INSERT INTO gm_visitas (ID, MOTIVOC) VALUES (:k, 'NUESTRA')");
// The other workstation writes nothing on any attempt.
QString Never(int) {
    return {};
}
// The other workstation writes only before the first attempt, so the second attempt finds the next
// key free.
QString FirstTime(int AAttempt, const QString& ASql) {
    return AAttempt == 1 ? ASql : QString();
}

TEST_P(NewKeys, OnlyAKeyCollisionIsTriedAgainUnderTheNextKey) {
    const NewKeyCase& c = GetParam();
    TestSchema db(QStringLiteral("newkeys"));
    // Keys 1 to 3 are stored first, so the largest is 3 and the first allocated key is 4. Setup is
    // appended so it runs in the same exec.
    db.exec(QStringLiteral("INSERT INTO gm_visitas (ID, MOTIVOC) VALUES (1, 'FIJA'), (2, 'FIJA'), "
                           "(3, 'FIJA');") +
            c.Setup);
    const auto dm = CreateDataModule();
    // The module must be connected to the test schema before InsertWithNextId can allocate a key.
    dm->SetConfig(ConfigFor(db));
    QString error;
    ASSERT_TRUE(dm->ConnectDatabase(error)) << error.toStdString();

    int attempts = 0;
    QList<qint32> keysTried;
    // InsertWithNextId calls this with each key it tries. The other write goes through db, a
    // separate session, just before our INSERT, so our statement meets the collision the way a
    // real race would.
    const auto insert = [&](qint32 AKey) {
        ++attempts;
        keysTried << AKey;
        const QString other = c.Other(attempts);
        // With the deadlock marker, attempt 1 throws with key 4 and stores nothing. The largest
        // key is still 3, so attempt 2 uses 4 again and stores it.
        if (other == u"DEADLOCK")
            throw EDatabaseError(QStringLiteral("Deadlock found when trying to get lock; try "
                                                "restarting transaction"),
                                 1213);
        if (!other.isEmpty())
            db.exec(other.arg(AKey));
        TQuery query(dm->FDConn);
        query.SetSQL(c.Insert);
        query.ParamByName(QStringLiteral("k")).SetInteger(AKey);
        query.ExecSQL();
    };
    // Both stay 0 on the path not taken: raised on success, stored on failure.
    unsigned int raised = 0;
    qint32 stored = 0;
    try {
        stored = dm->InsertWithNextId(c.Table, c.Key, insert, c.FirstKey);
    } catch (const EDatabaseError& e) {
        raised = e.ErrorCode();
    }
    EXPECT_EQ(stored, c.StoredKey);
    EXPECT_EQ(raised, c.Error);
    QStringList tried;
    for (qint32 key : keysTried)
        tried << QString::number(key);
    EXPECT_EQ(attempts, c.Attempts) << "keys tried: " << tried.join(u' ').toStdString();
    // Each retry counts once, also after a deadlock and when every attempt fails.
    EXPECT_EQ(dm->KeyCollisionRetries(), c.Attempts - 1);
    // A stored key must appear in exactly one row.
    if (c.StoredKey > 0) {
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                                .arg(c.Table, c.Key)
                                .arg(c.StoredKey)),
                  QStringLiteral("1"));
    }
    // Failed attempts, even the thrown deadlock, must leave the module's connection open.
    EXPECT_TRUE(dm->FDConn.IsConnected());
}

// %1 is replaced by the key of our current attempt, so the other workstation takes exactly that
// key.
const QString OtherVisit =
    QStringLiteral("INSERT INTO gm_visitas (ID, MOTIVOC) VALUES (%1, 'OTRA');");

// Cases with one other write: key 4 is taken, and the retry stores 5. A proposed key of 9 is
// taken, and the retry uses the largest plus one, 9 + 1 = 10. On the empty gm_claves, key 1 is
// taken and 2 is stored. A duplicate DNI collides on uq_dni, not on the key, so 1062 reaches the
// caller after one attempt. Other errors are never retried, and a collision at every attempt gives
// up after TdmMain::NewKeyAttempts tries.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewKeys,
    ::testing::Values(
        NewKeyCase{"nobody_else_writes", {}, "gm_visitas", "ID", NuevaVisita, Never, 0, 4, 1, 0},
        NewKeyCase{"key_taken_once_by_another_workstation",
                   {},
                   "gm_visitas",
                   "ID",
                   NuevaVisita,
                   [](int AAttempt) { return FirstTime(AAttempt, OtherVisit); },
                   0,
                   5,
                   2,
                   0},
        NewKeyCase{"key_taken_at_every_try_reaches_the_caller",
                   {},
                   "gm_visitas",
                   "ID",
                   NuevaVisita,
                   [](int) { return OtherVisit; },
                   0,
                   0,
                   TdmMain::NewKeyAttempts,
                   1062},
        NewKeyCase{"deadlock_as_a_cluster_reports_the_conflict",
                   {},
                   "gm_visitas",
                   "ID",
                   NuevaVisita,
                   [](int AAttempt) { return FirstTime(AAttempt, QStringLiteral("DEADLOCK")); },
                   0,
                   4,
                   2,
                   0},
        NewKeyCase{
            "proposed_first_key_is_used", {}, "gm_visitas", "ID", NuevaVisita, Never, 10, 10, 1, 0},
        NewKeyCase{"proposed_first_key_taken_then_the_largest_plus_one",
                   {},
                   "gm_visitas",
                   "ID",
                   NuevaVisita,
                   [](int AAttempt) { return FirstTime(AAttempt, OtherVisit); },
                   9,
                   10,
                   2,
                   0},
        NewKeyCase{"key_column_under_a_unique_index_that_is_not_the_primary_key",
                   "CREATE TABLE gm_claves (N INT AUTO_INCREMENT PRIMARY KEY, CLAVE INT NOT NULL, "
                   "UNIQUE KEY uq_clave (CLAVE));",
                   "gm_claves", "CLAVE", "INSERT INTO gm_claves (CLAVE) VALUES (:k)",
                   [](int AAttempt) {
                       return FirstTime(
                           AAttempt, QStringLiteral("INSERT INTO gm_claves (CLAVE) VALUES (%1);"));
                   },
                   0, 2, 2, 0},
        NewKeyCase{"duplicate_on_another_unique_column_is_no_collision",
                   "ALTER TABLE gm_pacientes ADD UNIQUE KEY uq_dni (DNI);", "gm_pacientes",
                   "HISTORIA", "INSERT INTO gm_pacientes (HISTORIA, DNI) VALUES (:k, '1234X')",
                   [](int AAttempt) {
                       return FirstTime(AAttempt, QStringLiteral("INSERT INTO gm_pacientes "
                                                                 "(HISTORIA, DNI) VALUES (%1 + "
                                                                 "100, '1234X');"));
                   },
                   0, 0, 1, 1062},
        NewKeyCase{"other_error_is_not_tried_again",
                   {},
                   "gm_visitas",
                   "ID",
                   "INSERT INTO gm_visitas (ID, MOTIVOC) VALUES (:k, REPEAT('x', 101))",
                   Never,
                   0,
                   0,
                   1,
                   1406}),
    [](const auto& AInfo) { return std::string(AInfo.param.Label); });

} // namespace
