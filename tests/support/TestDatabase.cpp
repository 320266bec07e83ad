/*
 * Finds the test server or cluster from environment variables and the files they name, and gives
 * each test a uniquely named schema there. Every statement runs in a fresh mariadb client process
 * that reads the SQL from standard input; runClient turns a start failure, a timeout or a nonzero
 * exit into std::runtime_error. TestSchema creates its schema, optionally loading the fixture, in
 * its constructor and drops it in its destructor; rows, scalar and rowsOn parse the client's
 * tab-separated output.
 */
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <atomic>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

namespace {

// Returns the exception rather than throwing it, so call sites read "throw failure(...)".
std::runtime_error failure(const QString& AWhat) {
    return std::runtime_error(AWhat.toStdString());
}

// The prefix is cut to 40 characters, lowercased, and anything but an ASCII letter or digit
// becomes '_'; the process id keeps concurrent test programs apart and the counter keeps schemas
// in one process apart, so "My Test" in process 1234 gives "my_test_1234_1".
QString uniqueSchemaName(const QString& APrefix) {
    static std::atomic<int> counter{0};
    QString clean;
    for (QChar c : APrefix.left(40))
        clean += (c.isLetterOrNumber() && c.unicode() < 128) ? c.toLower() : QChar(u'_');
    return QStringLiteral("%1_%2_%3").arg(clean).arg(::getpid()).arg(++counter);
}

} // namespace

QString fixtureSchemaPath() {
    return QStringLiteral(CLINIC_FIXTURE_SCHEMA);
}

// Only the port comes from the environment; host, user and password keep the ServerAddress
// defaults.
ServerAddress testServer() {
    ServerAddress address;
    const auto env = QProcessEnvironment::systemEnvironment();
    QString port = env.value(QStringLiteral("CLINIC_TEST_DB_PORT"));
    if (port.isEmpty()) {
        const QString dir = env.value(QStringLiteral("CLINIC_TEST_DB_DIR"));
        QFile file(dir + QStringLiteral("/port"));
        if (dir.isEmpty() || !file.open(QIODevice::ReadOnly))
            throw failure(QStringLiteral("no test database server: set CLINIC_TEST_DB_PORT or run "
                                         "the tests through ctest, which starts one"));
        // Trimming drops the newline a script leaves after the number.
        port = QString::fromLatin1(file.readAll()).trimmed();
    }
    bool ok = false;
    // An empty or non-numeric port makes toInt fail, which throws rather than connecting to port
    // 0.
    address.port = port.toInt(&ok);
    if (!ok)
        throw failure(QStringLiteral("bad test server port '%1'").arg(port));
    return address;
}

QString testClusterDir() {
    const QString dir =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("CLINIC_TEST_GALERA_DIR"));
    if (dir.isEmpty())
        throw failure(QStringLiteral("no test cluster: run the tests through ctest, which starts "
                                     "one, or set CLINIC_TEST_GALERA_DIR"));
    return dir;
}

QList<ServerAddress> testCluster() {
    QFile file(testClusterDir() + QStringLiteral("/ports"));
    if (!file.open(QIODevice::ReadOnly))
        throw failure(
            QStringLiteral("the test cluster has no port list at %1").arg(file.fileName()));
    QList<ServerAddress> nodes;
    // The ports file is space-separated; empty parts are skipped and each port trimmed, so "3307
    // 3308\n" gives two nodes, while an empty file gives an empty list.
    for (const QString& port :
         QString::fromLatin1(file.readAll()).split(u' ', Qt::SkipEmptyParts)) {
        ServerAddress node;
        bool ok = false;
        node.port = port.trimmed().toInt(&ok);
        if (!ok)
            throw failure(QStringLiteral("bad test cluster port '%1'").arg(port));
        nodes << node;
    }
    return nodes;
}

TestSchema::TestSchema(const QString& APrefix, bool ALoadFixture)
    : TestSchema(testServer(), APrefix, ALoadFixture) {}

TestSchema::TestSchema(const ServerAddress& AServer, const QString& APrefix, bool ALoadFixture)
    : FServer(AServer), FName(uniqueSchemaName(APrefix)) {
    // No database is selected since this one does not exist yet; dropping first replaces a
    // leftover schema of the same name.
    runClient(FServer, QString(),
              QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` "
                             "CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;")
                  .arg(FName));
    if (ALoadFixture) {
        QFile schema(fixtureSchemaPath());
        if (!schema.open(QIODevice::ReadOnly))
            throw failure(QStringLiteral("cannot read %1").arg(fixtureSchemaPath()));
        // The fixture runs through exec, so its statements land in the new schema.
        exec(QString::fromUtf8(schema.readAll()));
    }
}

TestSchema::~TestSchema() {
    // A destructor must not throw, so a failed drop is swallowed.
    try {
        runClient(FServer, QString(), QStringLiteral("DROP DATABASE IF EXISTS `%1`;").arg(FName));
    } catch (...) {
        // A server that went away takes its schemas with it.
    }
}

void TestSchema::exec(const QString& ASql) const {
    runClient(FServer, FName, ASql);
}

namespace {

// Each non-empty output line is one row and each tab separates columns; empty output gives no
// rows.
QList<QStringList> splitRows(const QByteArray& AOutput) {
    QList<QStringList> result;
    const QString out = QString::fromUtf8(AOutput);
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        result.append(line.split(u'\t'));
    return result;
}

} // namespace

QList<QStringList> TestSchema::rows(const QString& ASql) const {
    return splitRows(runClient(FServer, FName, ASql));
}

// The SELECT that waits comes before the schema is chosen: a schema made a moment ago on
// another node may not be there yet.
QList<QStringList> TestSchema::rowsOn(const ServerAddress& ANode, const QString& ASql) const {
    // No database is passed to the client, so the USE runs only after the waiting SELECT.
    return splitRows(runClient(ANode, QString(),
                               QStringLiteral("SET SESSION wsrep_sync_wait = 15; SELECT 1 INTO "
                                              "@caught_up; USE `%1`; %2")
                                   .arg(FName, ASql)));
}

QString TestSchema::scalar(const QString& ASql) const {
    const auto all = rows(ASql);
    // Zero rows, several rows or several columns all throw, naming the query.
    if (all.size() != 1 || all.first().size() != 1)
        throw failure(QStringLiteral("expected one value from: %1").arg(ASql));
    return all.first().first();
}

QByteArray TestSchema::runClient(const ServerAddress& AServer, const QString& ADatabase,
                                 const QString& ASql) const {
    // --no-defaults ignores option files, and --batch with --skip-column-names gives plain
    // tab-separated rows without a header line.
    QStringList args{QStringLiteral("--no-defaults"),
                     QStringLiteral("-h%1").arg(AServer.host),
                     QStringLiteral("-P%1").arg(AServer.port),
                     QStringLiteral("-u%1").arg(AServer.user),
                     QStringLiteral("--default-character-set=utf8mb4"),
                     QStringLiteral("--batch"),
                     QStringLiteral("--raw"),
                     QStringLiteral("--skip-column-names")};
    if (!AServer.password.isEmpty())
        args << QStringLiteral("-p%1").arg(AServer.password);
    if (!ADatabase.isEmpty())
        args << ADatabase;
    QProcess client;
    client.start(QStringLiteral("mariadb"), args);
    if (!client.waitForStarted(10000))
        throw failure(QStringLiteral("cannot start the mariadb client"));
    // Closing the write channel ends the client's input, so it exits after the last statement
    // instead of waiting for more.
    client.write(ASql.toUtf8());
    client.closeWriteChannel();
    if (!client.waitForFinished(120000))
        throw failure(QStringLiteral("the mariadb client did not finish"));
    // A crash or a nonzero exit both count as failure, reported with the client's trimmed stderr.
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
        throw failure(QStringLiteral("mariadb client failed: %1")
                          .arg(QString::fromUtf8(client.readAllStandardError()).trimmed()));
    return client.readAllStandardOutput();
}

} // namespace testsupport
