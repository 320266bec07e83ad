/*
 * Tests that drive SaveEncryptedConfig into failures. Each failure test first saves a
 * configuration with host "previous" and keeps its exact bytes. It then forces a failure, either
 * by a file size limit or by an immutable target. The save must raise ESecurityIOError naming the
 * path. Afterwards the old bytes must still be there and still load. The directory must hold only
 * that file. Other cases cover directory creation, a parent path that is a file, and a target that
 * is a directory.
 */
#include "SecurityTestSupport.h"

#include "uSecurityCrypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

// A failed save must leave the previous configuration file intact and loadable, and still
// tell the caller. The tests run as root in CI, so every failure here is one that root
// cannot override by permissions.

namespace {

const QString BaseDir = QStringLiteral("/opt/clinica/");

TDBConnectionConfig ConfigWithHost(const QString& AHost) {
    TDBConnectionConfig config = CreateDefault(BaseDir);
    config.Host = AHost;
    return config;
}

// Writes past a few bytes fail with EFBIG for the object's lifetime: a save dies half-way
// through writing, as on a full disk.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t ABytes) {
        // By default SIGXFSZ ends the process when a write passes the limit. Ignoring it turns
        // that into a write failing with EFBIG. The old handler is kept so it can be put back.
        FPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &FPrevious);
        rlimit limit = FPrevious;
        // Only the soft limit is lowered and the hard limit is left as it was. That lets the
        // destructor raise it back.
        limit.rlim_cur = ABytes;
        FActive = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FPrevious);
        std::signal(SIGXFSZ, FPreviousHandler);
    }
    bool Active() const { return FActive; }

private:
    rlimit FPrevious{};
    void (*FPreviousHandler)(int) = nullptr;
    bool FActive = false;
};

// An immutable file cannot be replaced, not even by root: the rename at the end of a save
// fails after the new image was written completely.
class ScopedImmutableFile {
public:
    explicit ScopedImmutableFile(const QString& APath)
        : FFd(::open(QFile::encodeName(APath).constData(), O_RDONLY | O_CLOEXEC)) {
        FActive = FFd >= 0 && SetImmutable(true);
    }
    ~ScopedImmutableFile() {
        // The flag is cleared only if this object set it. That also lets the temporary directory
        // delete the file afterwards.
        if (FActive)
            SetImmutable(false);
        if (FFd >= 0)
            ::close(FFd);
    }
    bool Active() const { return FActive; }

private:
    bool SetImmutable(bool AOn) {
        int flags = 0;
        if (::ioctl(FFd, FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        // The current flags are read first, so only the immutable bit changes.
        flags = AOn ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        return ::ioctl(FFd, FS_IOC_SETFLAGS, &flags) == 0;
    }

    int FFd;
    bool FActive = false;
};

class AtomicSaveTest : public SecurityFileTest {
protected:
    QString ConfigDir() const { return WorkPath(QStringLiteral("config")); }
    QString ConfigPath() const { return ConfigDir() + QStringLiteral("/merolan_db.enc"); }

    void SavePrevious() {
        SaveEncryptedConfig(ConfigPath(), ConfigWithHost(QStringLiteral("previous")));
        FPreviousImage = ReadFileBytes(ConfigPath());
    }

    // Any other exception type escapes, and googletest reports it as a failure of the test.
    void ExpectSaveRaises(const QString& APath) {
        try {
            SaveEncryptedConfig(APath, ConfigWithHost(QStringLiteral("new")));
            ADD_FAILURE() << "the failed save raised nothing";
        } catch (const ESecurityIOError& error) {
            EXPECT_TRUE(error.Message().contains(APath)) << error.what();
        }
    }

    void ExpectPreviousIntact() {
        EXPECT_EQ(ReadFileBytes(ConfigPath()), FPreviousImage);
        TDBConnectionConfig loaded;
        EXPECT_TRUE(LoadEncryptedConfig(ConfigPath(), loaded, BaseDir));
        EXPECT_EQ(loaded.Host, QStringLiteral("previous"));
        // Hidden entries are included, so a leftover dot-named temporary file beside the target
        // would also fail this check.
        EXPECT_EQ(
            QDir(ConfigDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("merolan_db.enc")})
            << "no temporary file is left behind";
    }

    QByteArray FPreviousImage;
};

TEST_F(AtomicSaveTest, CreatesMissingDirectories) {
    const QString path = WorkPath(QStringLiteral("a/b/config/merolan_db.enc"));
    SaveEncryptedConfig(path, ConfigWithHost(QStringLiteral("nuevo")));
    TDBConnectionConfig loaded;
    ASSERT_TRUE(LoadEncryptedConfig(path, loaded, BaseDir));
    EXPECT_EQ(loaded.Host, QStringLiteral("nuevo"));
}

TEST_F(AtomicSaveTest, InterruptedWriteKeepsPreviousFile) {
    SavePrevious();
    {
        // The limit lasts only for this block. The previous file was saved before it, and the
        // checks after it run with the old limit restored.
        const ScopedFileSizeLimit limit(16);
        ASSERT_TRUE(limit.Active());
        ExpectSaveRaises(ConfigPath());
    }
    ExpectPreviousIntact();
}

TEST_F(AtomicSaveTest, RefusedRenameKeepsPreviousFile) {
    SavePrevious();
    {
        const ScopedImmutableFile immutable(ConfigPath());
        // GTEST_SKIP ends the test body. The destructor still runs as it leaves.
        if (!immutable.Active())
            GTEST_SKIP() << "this file system or account cannot mark a file immutable";
        ExpectSaveRaises(ConfigPath());
    }
    ExpectPreviousIntact();
}

TEST_F(AtomicSaveTest, ParentThatIsAFileRaises) {
    // A plain file sits where a directory is needed, so creating the missing directories cannot
    // succeed.
    WriteFileBytes(WorkPath(QStringLiteral("blocker")), "a file, not a directory");
    ExpectSaveRaises(WorkPath(QStringLiteral("blocker/config/merolan_db.enc")));
}

TEST_F(AtomicSaveTest, PathThatIsADirectoryRaises) {
    // The target path itself becomes a directory. The save must raise, and the directory must
    // still be there afterwards.
    ASSERT_TRUE(QDir().mkpath(ConfigPath()));
    ExpectSaveRaises(ConfigPath());
    EXPECT_TRUE(QFileInfo(ConfigPath()).isDir());
}

} // namespace
