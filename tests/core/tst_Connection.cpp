// The connection against the private server: how it connects, what it reports when it
// cannot, how it notices a lost session, and what closing does to the queries on it.
#include "BusyIndicator.h"
#include "CoreTestSupport.h"
#include "EDatabaseError.h"

#include <gtest/gtest.h>

using testsupport::TestSchema;

namespace {

// Opens ASql on AConnection and returns the text of the first row's first cell; it throws if the
// statement fails and assumes at least one row comes back.
QString FirstValue(DatabaseConnection& AConnection, const QString& ASql) {
    TQuery query(AConnection);
    query.SetSQL(ASql);
    query.Open();
    return query.Result()->CellText(0, 0);
}

// Reads the HOST column of this session's own process list row; for a TCP session it holds host
// and port joined by a colon.
const QString OwnSessionHost =
    QStringLiteral("SELECT HOST FROM information_schema.PROCESSLIST WHERE ID = CONNECTION_ID()");

TEST(Connection, ConnectsOverTcpWithTheSchemaAndUtf8mb4) {
    TestSchema db(QStringLiteral("conn"));
    for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        DatabaseConnection connection;
        ConnectionParams params = ParamsFor(db);
        params.Host = host;
        connection.Open(params);
        ASSERT_TRUE(connection.IsConnected()) << host.toStdString();
        EXPECT_EQ(connection.ClientLibraryPath(), SystemClientLibrary());
        EXPECT_EQ(FirstValue(connection, QStringLiteral("SELECT DATABASE()")), db.name());
        EXPECT_EQ(FirstValue(connection, QStringLiteral("SELECT @@character_set_connection")),
                  QStringLiteral("utf8mb4"));
        // A socket session shows "localhost" without a port.
        EXPECT_TRUE(FirstValue(connection, OwnSessionHost).contains(u':')) << host.toStdString();
    }
}

// The connection is opened first so the test shows that a failed Open closes the session already
// in place instead of keeping it; 1045 goes with the server's access denied text.
TEST(Connection, WrongPasswordGivesTheServersMessageAndStaysClosed) {
    TestSchema db(QStringLiteral("conn"));
    DatabaseConnection connection;
    connection.Open(ParamsFor(db));
    ConnectionParams params = ParamsFor(db);
    params.Password = QStringLiteral("equivocada");
    try {
        connection.Open(params);
        FAIL() << "a wrong password was accepted";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Access denied for user 'root'@")))
            << error.Message().toStdString();
        EXPECT_TRUE(error.Message().endsWith(QStringLiteral("(using password: YES)")));
        EXPECT_EQ(error.ErrorCode(), 1045u);
    }
    EXPECT_FALSE(connection.IsConnected()) << "it was open before the failed attempt";
}

TEST(Connection, ClosingClosesTheQueriesAndReopenedQueriesRunAgain) {
    TestSchema db(QStringLiteral("conn"));
    DatabaseConnection connection;
    connection.Open(ParamsFor(db));
    TQuery list(connection);
    int closings = 0;
    QObject::connect(&list, &TQuery::AfterClose, [&] { ++closings; });
    list.SetSQL(QStringLiteral("SELECT ID, NOMBRE FROM gm_medicos WHERE ID > :id"));
    list.ParamByName(QStringLiteral("id")).SetInteger(0);
    list.Open();
    ASSERT_TRUE(list.Active());

    // Opening an already open connection again counts as closing it: the attached query is closed
    // and AfterClose fires exactly once.
    connection.Open(ParamsFor(db));
    EXPECT_FALSE(list.Active());
    EXPECT_EQ(closings, 1);

    // ID 4 passes the filter ID > 0; a RecordCount of 1 that includes this row shows the query ran
    // again rather than keeping rows from before.
    db.exec(QStringLiteral("INSERT INTO gm_medicos (ID, NOMBRE) VALUES (4, 'DRA. PAZ')"));
    list.Open(); // same statement text and values, prepared again on the new session
    ASSERT_EQ(list.RecordCount(), 1);
    EXPECT_EQ(list.FieldByName(QStringLiteral("NOMBRE")).AsString(), QStringLiteral("DRA. PAZ"));
}

// The first query's AfterClose handler destroys the second query while Close is still going
// through the queries on the connection. Close must cope with a query vanishing midway, and the
// owning pointer ends up null.
TEST(Connection, ClosingSurvivesAHandlerThatDestroysAnotherQuery) {
    TestSchema db(QStringLiteral("conn"));
    DatabaseConnection connection;
    connection.Open(ParamsFor(db));
    TQuery first(connection);
    auto second = std::make_unique<TQuery>(connection);
    for (TQuery* query : {&first, second.get()}) {
        query->SetSQL(QStringLiteral("SELECT 1"));
        query->Open();
    }
    QObject::connect(&first, &TQuery::AfterClose, [&] { second.reset(); });
    connection.Close();
    EXPECT_FALSE(first.Active());
    EXPECT_EQ(second, nullptr);
}

// After the server ends the session, the next statement fails and the connection marks itself
// disconnected. A query opened earlier keeps the rows it has read, and later statements keep
// failing until Open is called again.
TEST(Connection, KilledSessionIsNoticedAndReadRowsStay) {
    TestSchema db(QStringLiteral("conn"));
    db.exec(QStringLiteral("INSERT INTO gm_medicos (ID, NOMBRE) VALUES (1, 'DR. LUNA')"));
    DatabaseConnection connection;
    connection.Open(ParamsFor(db));
    TQuery list(connection);
    list.SetSQL(QStringLiteral("SELECT NOMBRE FROM gm_medicos"));
    list.Open();
    // KILL runs on the test schema's own session, using the connection ID that the doomed session
    // reports about itself.
    db.exec(QStringLiteral("KILL %1").arg(
        FirstValue(connection, QStringLiteral("SELECT CONNECTION_ID()"))));

    TQuery next(connection);
    next.SetSQL(QStringLiteral("SELECT COUNT(*) FROM gm_medicos"));
    try {
        next.Open();
        FAIL() << "a killed session answered";
    } catch (const EDatabaseError& error) {
        EXPECT_FALSE(error.Message().isEmpty());
        EXPECT_NE(error.ErrorCode(), 0u) << error.Message().toStdString();
    }
    EXPECT_FALSE(connection.IsConnected());
    ASSERT_TRUE(list.Active()) << "rows already read stay readable";
    EXPECT_EQ(list.FieldByName(QStringLiteral("NOMBRE")).AsString(), QStringLiteral("DR. LUNA"));
    // With the connection now marked closed, this throws without reaching the server.
    EXPECT_THROW(next.Open(), EDatabaseError);

    connection.Open(ParamsFor(db));
    next.Open();
    EXPECT_EQ(next.Result()->CellText(0, 0), QStringLiteral("1"));
}

// The server reports matched rows, not changed rows. Row 1 already holds 'S' yet counts as 1, ID
// 99 matches nothing, and setting 'N' for IDs up to 3 gives 3, although row 3 already held 'N' and
// only two rows change.
TEST(Connection, UpdateReportsMatchedRowsEvenWhenNothingChanges) {
    TestSchema db(QStringLiteral("conn"));
    db.exec(
        QStringLiteral("INSERT INTO gm_apuntes (ID, VISTO) VALUES (1, 'S'), (2, 'S'), (3, 'N')"));
    DatabaseConnection connection;
    connection.Open(ParamsFor(db));
    TQuery update(connection);
    update.SetSQL(QStringLiteral("UPDATE gm_apuntes SET VISTO = :v WHERE ID = :id"));
    update.ParamByName(QStringLiteral("v")).SetText(QStringLiteral("S"));
    update.ParamByName(QStringLiteral("id")).SetInteger(1);
    EXPECT_EQ(update.ExecSQL(), 1) << "same value, still matched";
    EXPECT_EQ(update.RowsAffected(), 1);
    update.ParamByName(QStringLiteral("id")).SetInteger(99);
    EXPECT_EQ(update.ExecSQL(), 0);

    TQuery all(connection);
    all.SetSQL(QStringLiteral("UPDATE gm_apuntes SET VISTO = :v WHERE ID <= :id"));
    all.ParamByName(QStringLiteral("v")).SetText(QStringLiteral("N"));
    all.ParamByName(QStringLiteral("id")).SetInteger(3);
    EXPECT_EQ(all.ExecSQL(), 3);
}

TEST(Connection, BusyIndicatorFramesConnectingAndStatements) {
    TestSchema db(QStringLiteral("conn"));
    std::vector<bool> calls;
    // The callback records each busy change. Three true/false pairs are expected: one for
    // connecting and one for each statement, the failing one included. Destroying the connection
    // at the end of the block adds no calls.
    BusyIndicator::Install([&](bool ABusy) { calls.push_back(ABusy); });
    {
        DatabaseConnection connection;
        connection.Open(ParamsFor(db));
        TQuery query(connection);
        query.SetSQL(QStringLiteral("SELECT 1"));
        query.Open();
        query.SetSQL(QStringLiteral("SELECT * FROM no_existe"));
        EXPECT_THROW(query.Open(), EDatabaseError);
        EXPECT_FALSE(BusyIndicator::IsBusy()) << "released on error too";
    }
    // Removing the callback keeps later code from calling a lambda whose captured vector goes out
    // of scope.
    BusyIndicator::Install(nullptr);
    EXPECT_EQ(calls, (std::vector<bool>{true, false, true, false, true, false}));
}

// Destroying the connection while a query still refers to it must close the query, and a later
// Open throws instead of using the destroyed connection.
TEST(Connection, QueryOutlivingItsConnectionRaisesInsteadOfCrashing) {
    TestSchema db(QStringLiteral("conn"));
    auto connection = std::make_unique<DatabaseConnection>();
    connection->Open(ParamsFor(db));
    TQuery query(*connection);
    query.SetSQL(QStringLiteral("SELECT 1"));
    query.Open();
    connection.reset();
    EXPECT_FALSE(query.Active());
    EXPECT_THROW(query.Open(), EDatabaseError);
}

} // namespace
