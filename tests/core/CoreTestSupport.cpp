/*
 * Gives the core tests their shared helpers: readable gtest printing for Qt strings and byte
 * arrays, connection settings and fixtures aimed at a schema of the test server, a loopback port
 * taken and released at once, and whole-file reads and writes that throw on failure. ParamsFor and
 * ConfigFor fill the two connection-setting types from the same schema fields. DataModuleTest
 * wires its temporary directory and its shared manual clock into the environment each data module
 * is built from, so the order is: adjust FEnvironment, then call CreateDataModule.
 */
#include "CoreTestSupport.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

void PrintTo(const QString& AText, std::ostream* AOut) {
    *AOut << '"';
    for (QChar c : AText) {
        const char16_t unit = c.unicode();
        if (unit >= 0x20 && unit < 0x7F && unit != u'"' && unit != u'\\')
            *AOut << char(unit);
        else
            *AOut << "\\u" << QString::number(unit, 16).rightJustified(4, u'0').toStdString();
    }
    *AOut << '"';
}

void PrintTo(const QByteArray& ABytes, std::ostream* AOut) {
    // Long arrays are cut to their first 32 bytes: a 100-byte array prints as "100 bytes starting
    // " followed by 64 hex digits.
    if (ABytes.size() > 64)
        *AOut << ABytes.size() << " bytes starting " << ABytes.left(32).toHex().toStdString();
    else
        *AOut << "bytes " << ABytes.toHex().toStdString();
}

QString SystemClientLibrary() {
    return QStringLiteral(CLINIC_SYSTEM_CLIENT_LIBRARY);
}

// Binding to port 0 lets the kernel pick a free port, getsockname reads which one it picked, and
// closing the socket releases it before the caller uses the number.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

ConnectionParams ParamsFor(const testsupport::TestSchema& ASchema) {
    ConnectionParams params;
    params.LibraryPath = SystemClientLibrary();
    params.Host = ASchema.server().host;
    params.Port = ASchema.server().port;
    params.Database = ASchema.name();
    params.UserName = ASchema.server().user;
    params.Password = ASchema.server().password;
    return params;
}

TDBConnectionConfig ConfigFor(const testsupport::TestSchema& ASchema) {
    TDBConnectionConfig config;
    config.Host = ASchema.server().host;
    config.Port = ASchema.server().port;
    config.Database = ASchema.name();
    config.Username = ASchema.server().user;
    config.Password = ASchema.server().password;
    config.VendorLib = SystemClientLibrary();
    config.InactivityMinutes = 10;
    return config;
}

// The environment holds the same clock as FClock, so a test that advances FClock moves the time
// every data module from this fixture sees.
DataModuleTest::DataModuleTest() : FClock(std::make_shared<ManualClock>()) {
    QDir(FWork.path()).mkpath(QStringLiteral("app"));
    FEnvironment.BaseDir = FWork.filePath(QStringLiteral("app"));
    FEnvironment.ClientLibraryFallback = SystemClientLibrary();
    FEnvironment.Identity = std::make_shared<FakeHostIdentity>(QStringLiteral("PC-PRUEBAS"),
                                                               QStringLiteral("10.20.30.40"));
    FEnvironment.Clock = FClock;
}

// Each call builds a new module from FEnvironment as it stands now, so changes made to
// FEnvironment earlier in the test take effect.
std::unique_ptr<TdmMain> DataModuleTest::CreateDataModule() {
    return std::make_unique<TdmMain>(FEnvironment);
}

// With no name this is the base directory itself, with a trailing slash.
QString DataModuleTest::BasePath(const QString& AName) const {
    return FWork.filePath(QStringLiteral("app/") + AName);
}

// FDb is declared before FConn, so the schema exists before the connection opens on it.
ConnectedSchemaTest::ConnectedSchemaTest() : FDb(QStringLiteral("core")) {
    FConn.Open(ParamsFor(FDb));
}

// Drops the leading mark with mid(1): an empty value comes back as an empty string and NULL as
// "NULL".
QString ConnectedSchemaTest::ServerHex(const QString& AExpression,
                                       const QString& AFromWhere) const {
    // The mark keeps an empty value from being an empty line, which the client's output drops.
    return FDb
        .scalar(QStringLiteral("SELECT CONCAT('=', COALESCE(HEX(%1), 'NULL')) %2")
                    .arg(AExpression, AFromWhere))
        .mid(1);
}

QString UpperHex(const QByteArray& ABytes) {
    return QString::fromLatin1(ABytes.toHex().toUpper());
}

QByteArray ReadFileBytes(const QString& APath) {
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + APath.toStdString());
    return file.readAll();
}

void WriteFileBytes(const QString& APath, const QByteArray& ABytes) {
    QFile file(APath);
    // A short write counts as a failure as well as a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(ABytes) != ABytes.size())
        throw std::runtime_error("cannot write " + APath.toStdString());
}
