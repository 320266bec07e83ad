#pragma once

// What the access-dialog tests share: a private home for the per-user protection key, a data
// module whose configuration file reaches the private test server, and small helpers to find
// and drive the dialogs' controls.

#include "ManualClock.h"
#include "ScopedConfigHome.h"
#include "TestDatabase.h"
#include "uDMMain.h"

#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <QtDebug>

#include <memory>

namespace dialogtest {

using PrivateConfigHome = testsupport::ScopedConfigHome;
using TestClock = testsupport::ManualClock;

// dmMain for one test: a fresh practice schema on the private server and a temporary base
// directory whose configuration file reaches it (or is refused by the server, to start
// without a connection). dmMain points at it while it lives.
class TestDataModule {
public:
    enum class Start { Reachable, Refused };

    explicit TestDataModule(Start AStart = Start::Reachable);
    ~TestDataModule();
    TestDataModule(const TestDataModule&) = delete;
    TestDataModule& operator=(const TestDataModule&) = delete;

    testsupport::TestSchema& Schema() { return FSchema; }
    TdmMain& Module() { return *FModule; }
    TestClock& Clock() { return *FClock; }
    // Settings that reach this test's schema, and the same with a password the server refuses.
    TDBConnectionConfig ReachableConfig() const;
    TDBConnectionConfig RefusedConfig() const;

private:
    testsupport::TestSchema FSchema;
    QTemporaryDir FBaseDir;
    std::shared_ptr<TestClock> FClock = std::make_shared<TestClock>();
    std::unique_ptr<TdmMain> FModule;
};

// The SHA-256 of a file's bytes in upper-case hexadecimal, computed here independently.
QString FileSha256Upper(const QString& APath);

// The legacy stored form of a password of at most 15 characters.
QString LegacyStoredForm(const QByteArray& APassword);

// The control named AName inside AWindow. A missing control is a broken window, not a
// failed expectation, so it stops the test program with the name it looked for.
template <typename T> T* Control(const QWidget* AWindow, const char* AName) {
    T* control = AWindow->findChild<T*>(QString::fromLatin1(AName));
    if (!control)
        qFatal("No control named %s of the expected kind in %s", AName,
               AWindow->metaObject()->className());
    return control;
}

QColor TextColor(const QWidget* AWidget);

} // namespace dialogtest
