/*
 * TestDataModule builds a data module for one test. Its constructor writes the encrypted
 * configuration file under a temporary base directory, builds TdmMain on that directory with the
 * shared manual clock, checks that the loaded settings equal those written, and publishes the
 * module through the global dmMain. Members are declared schema, directory, clock, module, so the
 * module is destroyed first and the directory and schema outlive it. The free helpers hash a file,
 * build the legacy password form and read a widget's text colour.
 */
#include "DialogTestSupport.h"

#include "uSecurityCrypto.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPalette>

#include <stdexcept>

namespace dialogtest {

namespace {

// The key the legacy password form was encoded with, byte by byte.
constexpr char LegacyKey[] = "Tz4 Kw9 Rqm2 Xb";
// LegacyKey is read only for i below this, its character count, so its terminating null is never
// used.
constexpr int LegacyLength = 15;

const QByteArray ConfigHomeVariable = QByteArrayLiteral("XDG_CONFIG_HOME");

} // namespace

TestDataModule::TestDataModule(Start AStart) : FSchema(QStringLiteral("dlg")) {
    if (!FBaseDir.isValid())
        throw std::runtime_error("cannot create a temporary base directory");
    const QString configPath = FBaseDir.filePath(QStringLiteral("config/merolan_db.enc"));
    SaveEncryptedConfig(configPath,
                        AStart == Start::Reachable ? ReachableConfig() : RefusedConfig());
    DataModuleEnvironment environment;
    environment.BaseDir = FBaseDir.path();
    environment.Clock = FClock;
    FModule = std::make_unique<TdmMain>(environment);
    // Proves the module read this test's file rather than settings from anywhere else.
    if (FModule->Config() != (AStart == Start::Reachable ? ReachableConfig() : RefusedConfig()))
        throw std::runtime_error("the data module did not load the test configuration");
    dmMain = FModule.get();
}

TestDataModule::~TestDataModule() {
    // Cleared in the body, before the members and so the module are destroyed, so dmMain never
    // points at a destroyed module.
    dmMain = nullptr;
}

// Starts from the defaults for this base directory and replaces only the connection fields with
// the schema's server.
TDBConnectionConfig TestDataModule::ReachableConfig() const {
    TDBConnectionConfig config = CreateDefault(FBaseDir.path());
    config.Host = FSchema.server().host;
    config.Port = FSchema.server().port;
    config.Database = FSchema.name();
    config.Username = FSchema.server().user;
    config.Password = FSchema.server().password;
    return config;
}

// Differs from ReachableConfig only in the password.
TDBConnectionConfig TestDataModule::RefusedConfig() const {
    TDBConnectionConfig config = ReachableConfig();
    config.Password = QStringLiteral("no-es-la-clave");
    return config;
}

QString FileSha256Upper(const QString& APath) {
    QFile file(APath);
    // An unreadable file gives an empty string, so a comparison fails instead of throwing.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(
        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().toUpper());
}

// Always 15 bytes, giving 30 upper-case hex characters. Each byte is the key byte XOR 0x20 XOR the
// password byte, and characters past the fifteenth are ignored.
QString LegacyStoredForm(const QByteArray& APassword) {
    QByteArray stored;
    // Past the password every position holds the form of a blank: the blank sentinel's byte.
    for (int i = 0; i < LegacyLength; ++i) {
        const char plain = i < APassword.size() ? APassword[i] : char(0);
        stored.append(char(LegacyKey[i] ^ 0x20 ^ plain));
    }
    return QString::fromLatin1(stored.toHex().toUpper());
}

// The WindowText role of the widget's own palette.
QColor TextColor(const QWidget* AWidget) {
    return AWidget->palette().color(QPalette::WindowText);
}

} // namespace dialogtest
