#pragma once

// Another workstation that stores a row at the very moment ours is about to: its INSERT waits
// in an open transaction of its own session, so our session does not see the row ("the
// largest key plus one" is that row's key) and our INSERT of the same key waits for it; the
// transaction commits ACommitAfterMs after it began, and our INSERT then finds the key taken.
// A file named in ARemoveFile is removed halfway through that wait, after our action has read
// it and before it could read it again.

#include "TestDatabase.h"

#include <QProcess>
#include <QString>

namespace testsupport {

class RowStoredMeanwhile {
public:
    RowStoredMeanwhile(const TestSchema& ADb, const QString& AInsert, int ACommitAfterMs = 1500,
                       const QString& ARemoveFile = {});
    ~RowStoredMeanwhile();
    RowStoredMeanwhile(const RowStoredMeanwhile&) = delete;
    RowStoredMeanwhile& operator=(const RowStoredMeanwhile&) = delete;

    // Waits for the other session to end; true when its row was committed.
    bool Committed();

private:
    QProcess FClient;
    QProcess FRemover;
};

} // namespace testsupport
