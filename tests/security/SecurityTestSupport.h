#pragma once

// Shared by the security tests: readable printing of Qt texts and bytes in failure
// messages, and a fixture that gives every test its own key directory and work directory.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Shows a text with its control and non-ASCII code units escaped, so a failure says
// exactly which unit differed.
void PrintTo(const QString& AText, std::ostream* AOut);
void PrintTo(const QByteArray& ABytes, std::ostream* AOut);

// XDG_CONFIG_HOME points at a fresh directory for the object's lifetime, so no test reads
// or creates the real account's key.
class ScopedConfigHome {
public:
    ScopedConfigHome();
    ~ScopedConfigHome();
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

    QString Path() const { return FDir.path(); }
    QString KeyFilePath() const;

private:
    QTemporaryDir FDir;
    bool FHadPrevious;
    QByteArray FPrevious;
};

class SecurityFileTest : public ::testing::Test {
protected:
    QString WorkPath(const QString& AName) const { return FWorkDir.filePath(AName); }

    ScopedConfigHome FConfigHome;
    QTemporaryDir FWorkDir;
};

QByteArray ReadFileBytes(const QString& APath);
void WriteFileBytes(const QString& APath, const QByteArray& ABytes);
