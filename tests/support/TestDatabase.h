#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// Where the private test server listens: CLINIC_TEST_DB_PORT when set, otherwise the port file
// that the server script wrote into CLINIC_TEST_DB_DIR.
struct ServerAddress {
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    QString user = QStringLiteral("root");
    QString password;
};

ServerAddress testServer();

// The nodes of the private Galera cluster (tests/support/galera-cluster.sh): the ports listed
// in CLINIC_TEST_GALERA_DIR/ports, node 1 first.
QList<ServerAddress> testCluster();
// That directory, for the tests that stop and start a node.
QString testClusterDir();

// A database of its own for one test, loaded with the practice schema, dropped at the end.
// Statements run through the mariadb command-line client, so a test can check what our own
// client layer wrote by an independent path.
class TestSchema {
public:
    explicit TestSchema(const QString& APrefix = QStringLiteral("t"), bool ALoadFixture = true);
    // The same on a server of the caller's choice (a node of the test cluster).
    TestSchema(const ServerAddress& AServer, const QString& APrefix, bool ALoadFixture = true);
    ~TestSchema();
    TestSchema(const TestSchema&) = delete;
    TestSchema& operator=(const TestSchema&) = delete;

    const QString& name() const { return FName; }
    const ServerAddress& server() const { return FServer; }

    // Runs SQL in this schema; throws std::runtime_error with the client's message on failure.
    void exec(const QString& ASql) const;
    // Runs a query; one QStringList per row, columns tab-separated by the client ("NULL" for NULL).
    QList<QStringList> rows(const QString& ASql) const;
    // The single value of a one-row, one-column query.
    QString scalar(const QString& ASql) const;
    // A query in this schema on another node of the cluster, once that node has applied every
    // write the cluster committed before it (a causal read).
    QList<QStringList> rowsOn(const ServerAddress& ANode, const QString& ASql) const;

private:
    QByteArray runClient(const ServerAddress& AServer, const QString& ADatabase,
                         const QString& ASql) const;

    ServerAddress FServer;
    QString FName;
};

QString fixtureSchemaPath();

} // namespace testsupport
