// The data module against a hostile machine: a configuration directory that fills up or
// turns into a file at save time, a damaged configuration file, a client library path that
// names no library, and refused logins whose messages must not repeat the password.
#include "CoreTestSupport.h"
#include "EDatabaseError.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using testsupport::TestSchema;

namespace {

// Adds to DataModuleTest one helper that builds a configuration every compared field of which
// differs from the defaults, so a configuration read back can be told apart from one the data
// module made up.
class ConfigFaults : public DataModuleTest {
protected:
    // Starts from the defaults for BasePath() and overrides host, port, schema, account, password
    // and privacy mask; only the host varies between calls, which lets a test tell an earlier save
    // from a later one.
    TDBConnectionConfig Saved(const QString& AHost) {
        TDBConnectionConfig config = CreateDefault(BasePath());
        config.Host = AHost;
        config.Port = 3307;
        config.Database = QStringLiteral("clinica");
        config.Username = QStringLiteral("consulta");
        config.Password = QStringLiteral("Clave de prueba");
        config.PrivacyMaskDefault = true;
        return config;
    }
};

// A limit on file size stops root as well as anyone else, which permissions would not.
class FileSizeLimit {
public:
    // Keeps the old limit and SIGXFSZ handler for the destructor; with SIGXFSZ ignored, a write
    // past the limit fails with an error instead of ending the test process.
    explicit FileSizeLimit(rlim_t ABytes) {
        getrlimit(RLIMIT_FSIZE, &FPrevious);
        FPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FPrevious;
        // Only the soft limit is lowered and the hard limit is left as it was, so the destructor
        // may raise the soft limit back again.
        limit.rlim_cur = ABytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back before the handler, so no write can pass 64 bytes while SIGXFSZ has its
    // default action again.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &FPrevious);
        std::signal(SIGXFSZ, FPreviousHandler);
    }

private:
    // Both soft and hard limits as they were, restored whole.
    rlimit FPrevious{};
    void (*FPreviousHandler)(int) = nullptr;
};

// A first good save leaves a configuration file in place; under each fault the second save must
// throw ESecurityIOError, and a module built after the fault is gone must read the first
// configuration back with no creation error.
TEST_F(ConfigFaults, FailedSaveLeavesThePreviousFileLoadable) {
    struct Fault {
        const char* Name;
        // Sets the fault up for the save; the guard it gives takes it away again.
        std::function<std::shared_ptr<void>(const QString& AConfigDir)> Apply;
    };
    // The first fault caps files at 64 bytes; the second moves the configuration directory aside
    // and leaves a file under its name.
    const QList<Fault> faults = {
        {"disk full (file size limit)",
         [](const QString&) { return std::make_shared<FileSizeLimit>(64); }},
        {"directory replaced by a file",
         [](const QString& ADir) -> std::shared_ptr<void> {
             const QString aside = ADir + QStringLiteral(".aparte");
             // If the directory cannot be moved, an empty guard is returned and nothing is set up
             // or undone.
             if (!QDir().rename(ADir, aside))
                 return nullptr;
             WriteFileBytes(ADir, "no soy un directorio");
             // A shared_ptr holding null with a deleter still calls that deleter when its last
             // copy goes, so the deleter serves as the undo: remove the file, then move the
             // directory back.
             return std::shared_ptr<void>(nullptr, [ADir, aside](void*) {
                 QFile::remove(ADir);
                 QDir().rename(aside, ADir);
             });
         }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.Name);
        const TDBConnectionConfig before = Saved(QStringLiteral("servidor-anterior"));
        {
            // The block ends both this module and the guard before the reload, so the reload sees
            // the disk as the failed save left it, without the fault.
            const auto dm = CreateDataModule();
            dm->SaveAndApplyConfig(before);
            const QString configDir = QFileInfo(dm->ConfigFilePath()).absolutePath();
            // Declared after dm, the guard is released first when the block closes.
            const std::shared_ptr<void> undo = fault.Apply(configDir);
            EXPECT_THROW(dm->SaveAndApplyConfig(Saved(QStringLiteral("servidor-nuevo"))),
                         ESecurityIOError);
        }
        const auto reloaded = CreateDataModule();
        EXPECT_EQ(reloaded->Config(), before);
        EXPECT_EQ(reloaded->CreationError(), QString());
    }
}

// Each damage must leave the module built without throwing, holding the defaults for its base
// directory plus the system client library, and reporting no creation error.
TEST_F(ConfigFaults, DamagedFileGivesTheDefaults) {
    const QList<std::pair<const char*, std::function<QByteArray(const QByteArray&)>>> damage = {
        {"empty", [](const QByteArray&) { return QByteArray(); }},
        {"magic only", [](const QByteArray&) { return QByteArray("MRLSEC01"); }},
        {"cut in half", [](const QByteArray& AImage) { return AImage.left(AImage.size() / 2); }},
        {"last byte missing", [](const QByteArray& AImage) { return AImage.chopped(1); }},
        {"noise", [](const QByteArray& AImage) { return QByteArray(AImage.size(), '\xA5'); }},
        {"header bit flipped",
         [](QByteArray AImage) {
             // XOR with 0x40 flips one bit of byte 10, e.g. 0x31 becomes 0x71; length and every
             // other byte stay as saved.
             AImage[10] = char(AImage[10] ^ 0x40);
             return AImage;
         }},
    };
    for (const auto& [name, corrupt] : damage) {
        SCOPED_TRACE(name);
        const QString path = BasePath(QStringLiteral("config/merolan_db.enc"));
        // The file is saved afresh on every pass, so each damage starts from an intact image, not
        // from the previous damage.
        SaveEncryptedConfig(path, Saved(QStringLiteral("servidor")));
        WriteFileBytes(path, corrupt(ReadFileBytes(path)));
        std::unique_ptr<TdmMain> dm;
        ASSERT_NO_THROW(dm = CreateDataModule());
        TDBConnectionConfig expected = CreateDefault(dm->BaseDir());
        expected.VendorLib = SystemClientLibrary();
        EXPECT_EQ(dm->Config(), expected);
        EXPECT_EQ(dm->CreationError(), QString());
    }
}

// A path that names no file keeps the library in use (the platform's), so that connects; a
// file that is there but is no client library refuses the connection with a message that
// names the file.
TEST_F(ConfigFaults, ClientLibraryPathThatIsNoClientLibrary) {
    TestSchema db(QStringLiteral("faults_lib"));
    const QString text = BasePath(QStringLiteral("texto.so"));
    WriteFileBytes(text, QByteArray("Esto no es una biblioteca.\n").repeated(20));
    const QString empty = BasePath(QStringLiteral("vacia.so"));
    WriteFileBytes(empty, QByteArray());
    const QString plugin = QStringLiteral(CLINIC_NOT_A_CLIENT_LIBRARY);
    const QString missing = BasePath(QStringLiteral("no/existe/libmariadb.so.3"));
    // Each case holds the path, whether it connects, and the start of the error; an empty start
    // matches any text, so for the missing path it is the isEmpty check that demands no error at
    // all.
    const QList<std::tuple<QString, bool, QString>> cases = {
        {missing, true, QString()},
        {text, false,
         QStringLiteral("No se pudo cargar la biblioteca cliente de MySQL \"%1\": ").arg(text)},
        {empty, false,
         QStringLiteral("No se pudo cargar la biblioteca cliente de MySQL \"%1\": ").arg(empty)},
        {plugin, false,
         QStringLiteral("\"%1\" no es una biblioteca cliente de MySQL válida: ").arg(plugin)},
    };
    for (const auto& [path, connects, messageStart] : cases) {
        SCOPED_TRACE(path.toStdString());
        const auto dm = CreateDataModule();
        TDBConnectionConfig config = ConfigFor(db);
        config.VendorLib = path;
        dm->SetConfig(config);
        QString error;
        // A true result must come with an empty error and a live connection, a false one with a
        // non-empty message.
        EXPECT_EQ(dm->ConnectDatabase(error), connects) << error.toStdString();
        EXPECT_EQ(dm->FDConn.IsConnected(), connects);
        EXPECT_TRUE(error.startsWith(messageStart)) << error.toStdString();
        EXPECT_EQ(error.isEmpty(), connects);
    }
}

// Whatever the server refuses, the message the user is shown names the account and never
// the password that was sent.
TEST_F(ConfigFaults, RefusedLoginMessagesNeverCarryThePassword) {
    TestSchema db(QStringLiteral("faults_pwd"));
    const QString secret = QStringLiteral("Ultra-Secreta-4471");
    // A random suffix keeps repeated runs from meeting an account left over from an earlier one.
    const QString user = QStringLiteral("faults_%1").arg(QRandomGenerator::global()->generate());
    // The account is made for both host patterns and granted nothing, so even the right password
    // meets a refusal on the schema.
    db.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'; CREATE USER "
                           "'%1'@'localhost' IDENTIFIED BY '%2';")
                .arg(user, secret));
    struct Attempt {
        const char* Name;
        QString User, Password, Database;
        QString Expected;
    };
    // All three refusals must begin with the same words.
    const QList<Attempt> attempts = {
        {"wrong password", user, secret + u'x', db.name(),
         QStringLiteral("Access denied for user")},
        {"no right on the schema", user, secret, db.name(),
         QStringLiteral("Access denied for user")},
        {"no such schema", user, secret, QStringLiteral("no_existe"),
         QStringLiteral("Access denied for user")},
    };
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.Name);
        const auto dm = CreateDataModule();
        TDBConnectionConfig config = ConfigFor(db);
        config.Username = attempt.User;
        config.Password = attempt.Password;
        config.Database = attempt.Database;
        dm->SetConfig(config);
        QString error;
        EXPECT_FALSE(dm->ConnectDatabase(error));
        EXPECT_TRUE(error.startsWith(attempt.Expected)) << error.toStdString();
        // The wrong password has the secret as its prefix, so a message that repeated what was
        // sent would contain the secret and fail here.
        EXPECT_FALSE(error.contains(secret)) << error.toStdString();
    }
    // EXPECT_ checks do not stop the test, so the accounts are dropped even after a failed check.
    db.exec(QStringLiteral("DROP USER '%1'@'%', '%1'@'localhost';").arg(user));
}

} // namespace
