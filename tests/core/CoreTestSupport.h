#pragma once

// Shared by the data-module and client-layer tests: readable Qt values in failure messages,
// a private account configuration directory, a clock the test advances, a workstation the
// test describes, and data modules and connections aimed at the private test server.

#include "ManualClock.h"
#include "ScopedConfigHome.h"
#include "TestDatabase.h"
#include "uDMMain.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

void PrintTo(const QString& AText, std::ostream* AOut);
void PrintTo(const QByteArray& ABytes, std::ostream* AOut);

using testsupport::ManualClock;
using testsupport::ScopedConfigHome;

class FakeHostIdentity final : public HostIdentity {
public:
    FakeHostIdentity(std::optional<QString> AName, std::optional<QString> AAddress)
        : FName(std::move(AName)), FAddress(std::move(AAddress)) {}
    std::optional<QString> ComputerName() const override { return FName; }
    std::optional<QString> FirstIPv4() const override { return FAddress; }

private:
    std::optional<QString> FName;
    std::optional<QString> FAddress;
};

// The client library of this machine, as the tests load it by path.
QString SystemClientLibrary();
// A loopback port where nothing listens.
int ClosedPort();

ConnectionParams ParamsFor(const testsupport::TestSchema& ASchema);
TDBConnectionConfig ConfigFor(const testsupport::TestSchema& ASchema);

// A data module in a temporary base directory, with its own key directory, a manual clock
// and a fake workstation "PC-PRUEBAS" at "10.20.30.40".
class DataModuleTest : public ::testing::Test {
protected:
    DataModuleTest();

    std::unique_ptr<TdmMain> CreateDataModule();
    QString BasePath(const QString& AName = QString()) const;

    ScopedConfigHome FConfigHome;
    QTemporaryDir FWork;
    DataModuleEnvironment FEnvironment;
    std::shared_ptr<ManualClock> FClock;
};

// A fresh practice schema and a connection of our own client layer to it.
class ConnectedSchemaTest : public ::testing::Test {
protected:
    ConnectedSchemaTest();

    // The bytes of a text value as the server holds them, read through the command-line
    // client (an independent path), in upper-case hexadecimal; "NULL" for NULL.
    QString ServerHex(const QString& AExpression, const QString& AFromWhere) const;

    testsupport::TestSchema FDb;
    DatabaseConnection FConn;
};

QString UpperHex(const QByteArray& ABytes);

QByteArray ReadFileBytes(const QString& APath);
void WriteFileBytes(const QString& APath, const QByteArray& ABytes);
