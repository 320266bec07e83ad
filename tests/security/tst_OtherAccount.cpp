/*
 * Checks that protection is bound to the Unix account: a blob made by one account must be useless
 * to another. Each test needs root, so SetUp first skips for any other user. It then finds
 * runuser, creates the second account if it is missing, hands a temporary directory to that
 * account and copies the helper into it. RunAsOther runs the helper as that account with HOME and
 * XDG_CONFIG_HOME set explicitly, all on files in the shared directory. It returns the helper's
 * exit code, or -1 when the helper times out or does not exit normally.
 */
#include "SecurityTestSupport.h"

#include "uSecurityCrypto.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// The protection must bind data to the Unix account: a blob made by one account is useless
// to another. The helper protect_tool runs the real protection under a second account.

namespace {

constexpr char OtherAccountName[] = "clinictest2";

struct Account {
    uid_t Uid;
    gid_t Gid;
    QString Home;
};

// Returns nullopt when getpwnam has no entry for the name; the home directory is decoded with the
// local file-name encoding.
std::optional<Account> FindAccount() {
    const passwd* entry = ::getpwnam(OtherAccountName);
    if (!entry)
        return std::nullopt;
    return Account{entry->pw_uid, entry->pw_gid, QFile::decodeName(entry->pw_dir)};
}

// Runs useradd only when the lookup fails, and ignores its exit code: the second lookup alone
// decides, so a failed useradd ends as nullopt.
std::optional<Account> EnsureOtherAccount() {
    if (const auto account = FindAccount())
        return account;
    QProcess::execute(QStringLiteral("useradd"),
                      {QStringLiteral("--system"), QStringLiteral("--create-home"),
                       QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                       QString::fromLatin1(OtherAccountName)});
    return FindAccount();
}

class OtherAccountTest : public SecurityFileTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can run the helper under a second account";
        FRunUser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
        // runuser often sits in an sbin directory that PATH may lack, so those two directories are
        // searched as a fallback.
        if (FRunUser.isEmpty())
            FRunUser = QStandardPaths::findExecutable(
                QStringLiteral("runuser"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        ASSERT_FALSE(FRunUser.isEmpty()) << "runuser is missing";
        const auto account = EnsureOtherAccount();
        ASSERT_TRUE(account) << "cannot create the account " << OtherAccountName;
        FAccount = *account;
        // The build tree may sit where the other account cannot reach, so both the
        // helper and the files live in a directory handed over to that account.
        ASSERT_TRUE(FShared.isValid());
        // The other account owns the shared directory so the helper can write its outputs there;
        // mode 0755 still lets this account read them.
        ASSERT_EQ(
            ::chown(QFile::encodeName(FShared.path()).constData(), FAccount.Uid, FAccount.Gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(FShared.path()).constData(), 0755), 0);
        ASSERT_TRUE(QFile::copy(QStringLiteral(CLINIC_PROTECT_TOOL), SharedPath("protect_tool")));
        ASSERT_EQ(::chmod(QFile::encodeName(SharedPath("protect_tool")).constData(), 0755), 0);
    }

    QString SharedPath(const char* AName) const { return FShared.filePath(QLatin1String(AName)); }

    // Mode 0644 lets the other account read a file that this account wrote; the result of chmod is
    // not checked.
    void WriteShared(const char* AName, const QByteArray& ABytes) {
        WriteFileBytes(SharedPath(AName), ABytes);
        ::chmod(QFile::encodeName(SharedPath(AName)).constData(), 0644);
    }

    // Exit code of the helper run as the other account with the given key directory.
    int RunAsOther(const QString& AConfigHome, const char* AVerb, const char* AInput,
                   const char* AOutput) {
        QProcess process;
        // env replaces HOME and XDG_CONFIG_HOME so the helper looks for its key under AConfigHome
        // rather than under anything inherited from the root environment.
        process.start(FRunUser,
                      {QStringLiteral("-u"), QString::fromLatin1(OtherAccountName),
                       QStringLiteral("--"), QStringLiteral("/usr/bin/env"),
                       QStringLiteral("HOME=") + FAccount.Home,
                       QStringLiteral("XDG_CONFIG_HOME=") + AConfigHome, SharedPath("protect_tool"),
                       QLatin1String(AVerb), SharedPath(AInput), SharedPath(AOutput)});
        // The timeout is 60 seconds; a timeout or a crash gives -1, which the tests can tell apart
        // from the helper's own exit codes 0 and 1.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        const QByteArray errors = process.readAllStandardError();
        // Output on standard error fails the test even when the exit code matches what the test
        // expects.
        if (!errors.isEmpty())
            ADD_FAILURE() << "helper said: " << errors.toStdString();
        return process.exitCode();
    }

    // Lies inside the shared directory, so the helper running as the other account can create its
    // key there.
    QString OtherConfigHome() const { return FShared.filePath(QStringLiteral("config-home")); }

    QString FRunUser;
    Account FAccount{};
    QTemporaryDir FShared;
};

TEST_F(OtherAccountTest, CannotUnprotectThisAccountsBlob) {
    const QByteArray secret("secreto de esta cuenta");
    const QByteArray blob = ProtectWithDPAPI(secret);
    ASSERT_NE(blob, secret);
    WriteShared("mine.blob", blob);

    // Exit code 1 is the refusal. The helper must refuse with its own key directory and also when
    // pointed at this account's directory, and in neither case may it leave an output file.
    EXPECT_EQ(RunAsOther(OtherConfigHome(), "unprotect", "mine.blob", "mine.out"), 1);
    EXPECT_EQ(RunAsOther(FConfigHome.Path(), "unprotect", "mine.blob", "mine.out"), 1)
        << "pointed at this account's key directory";
    EXPECT_FALSE(QFile::exists(SharedPath("mine.out")));
}

TEST_F(OtherAccountTest, UnprotectsItsOwnBlobButThisAccountCannot) {
    const QByteArray secret("secreto de la otra cuenta");
    WriteShared("plain.bin", secret);
    ASSERT_EQ(RunAsOther(OtherConfigHome(), "protect", "plain.bin", "theirs.blob"), 0);
    ASSERT_EQ(RunAsOther(OtherConfigHome(), "unprotect", "theirs.blob", "theirs.out"), 0);
    EXPECT_EQ(ReadFileBytes(SharedPath("theirs.out")), secret);
    // This account gets an empty result for a blob that the other account protected and can read
    // back itself.
    EXPECT_TRUE(UnprotectWithDPAPI(ReadFileBytes(SharedPath("theirs.blob"))).isEmpty());
}

} // namespace
