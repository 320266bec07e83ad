/*
 * Runs a mariadb client whose one session begins a transaction, runs the caller's INSERT, prints
 * HELD, sleeps, commits and prints COMMITTED. The constructor returns only once HELD has been
 * read, so the row is held by then. An optional sh process removes a file halfway through the
 * sleep. Committed and the destructor both wait for the processes to end.
 */
#include "RowStoredMeanwhile.h"

#include <stdexcept>

namespace testsupport {

RowStoredMeanwhile::RowStoredMeanwhile(const TestSchema& ADb, const QString& AInsert,
                                       int ACommitAfterMs, const QString& ARemoveFile) {
    const ServerAddress& server = ADb.server();
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("-h%1").arg(server.host),
                     QStringLiteral("-P%1").arg(server.port),
                     QStringLiteral("-u%1").arg(server.user),
                     QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("--batch"),
                     QStringLiteral("--skip-column-names"),
                     // Each answer is written at once: "HELD" must arrive before the sleep.
                     QStringLiteral("--unbuffered")};
    if (!server.password.isEmpty())
        args << QStringLiteral("-p%1").arg(server.password);
    // SLEEP takes seconds, so the delay is divided by 1000.0: 1500 ms becomes SLEEP(1.5).
    args << ADb.name() << QStringLiteral("-e")
         << QStringLiteral("BEGIN; %1; SELECT 'HELD'; DO SLEEP(%2); COMMIT; SELECT 'COMMITTED';")
                .arg(AInsert)
                .arg(ACommitAfterMs / 1000.0);
    FClient.start(QStringLiteral("mariadb"), args);
    if (!FClient.waitForStarted(10000))
        throw std::runtime_error("cannot start the mariadb client");
    // Each read consumes what has arrived so far; the loop throws, with the client's stderr, if
    // the client stops or sends nothing for 10 s.
    while (!FClient.readAllStandardOutput().contains("HELD")) {
        if (FClient.state() != QProcess::Running || !FClient.waitForReadyRead(10000))
            throw std::runtime_error("the other workstation's row was not held: " +
                                     FClient.readAllStandardError().toStdString());
    }
    // The path goes in as $1 with "sh" as $0, so the shell does not interpret its characters; the
    // sleep is half the delay, 1500 ms giving 0.75 s.
    if (!ARemoveFile.isEmpty())
        FRemover.start(QStringLiteral("sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("sleep %1; rm -f -- \"$1\"").arg(ACommitAfterMs / 2000.0),
                        QStringLiteral("sh"), ARemoveFile});
}

// Waiting lets the transaction commit and the file removal finish before the QProcess members are
// destroyed.
RowStoredMeanwhile::~RowStoredMeanwhile() {
    FClient.waitForFinished(30000);
    FRemover.waitForFinished(30000);
}

// The constructor already read output up to HELD, so COMMITTED is looked for only in what came
// after.
bool RowStoredMeanwhile::Committed() {
    FClient.waitForFinished(30000);
    return FClient.exitStatus() == QProcess::NormalExit && FClient.exitCode() == 0 &&
           FClient.readAllStandardOutput().contains("COMMITTED");
}

} // namespace testsupport
