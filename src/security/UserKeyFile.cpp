/*
 * Loads the account's 32-byte secret from a key file under its configuration directory, creating
 * it when asked. LoadUserSecret resolves the directory, optionally makes missing components with
 * mode 0700, opens it without following a symlink and checks owner and write bits. It then opens
 * the key file relative to that descriptor and checks it is a private regular file of exactly 32
 * bytes before reading. Creation writes under a random temporary name and links it into place.
 * FileDescriptor closes on scope exit; SecretKey wipes its bytes on destruction.
 */
#include "UserKeyFile.h"

#include "CryptoPrimitives.h"

#include <QByteArray>
#include <QFile>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace clinic::security {

namespace {

constexpr char AppDirectoryName[] = "estacion-clinica";
constexpr char KeyFileName[] = "user-protection.key";

class FileDescriptor {
public:
    // Takes ownership; a negative value means the open failed and nothing is closed. Copies are
    // deleted so each descriptor is closed once.
    explicit FileDescriptor(int AFd) : FFd(AFd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (FFd >= 0)
            ::close(FFd);
    }

    bool IsOpen() const { return FFd >= 0; }
    int Get() const { return FFd; }

private:
    int FFd;
};

QString HomeDirectory() {
    // Any non-empty HOME wins; otherwise the password entry of the effective user, or empty if
    // neither exists.
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QFile::decodeName(entry->pw_dir) : QString();
}

// Every missing component is made private to the account; existing ones are left alone.
bool MakePrivateDirectories(const QByteArray& APath) {
    // The search starts at index 1 so the leading slash gives no empty prefix: "/h/u/.config/app"
    // tries "/h", "/h/u", "/h/u/.config", then the whole path. EEXIST also covers a non-directory,
    // which the O_DIRECTORY open later refuses.
    for (qsizetype slash = APath.indexOf('/', 1);; slash = APath.indexOf('/', slash + 1)) {
        const QByteArray prefix = slash < 0 ? APath : APath.left(slash);
        if (::mkdir(prefix.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            return true;
    }
}

// Others may not swap files in the directory that holds the key.
bool IsTrustedDirectory(int ADirFd) {
    struct stat info {};
    // fstat on the open descriptor, so the directory checked is the one later used with openat.
    return ::fstat(ADirFd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Checked at every use: a key that another account could read protects nothing.
bool IsPrivateKeyFile(int AFd) {
    struct stat info {};
    // A truncated or padded file is refused rather than read.
    return ::fstat(AFd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 && info.st_size == off_t(SecretKeySize);
}

bool ReadExactly(int AFd, unsigned char* ABuffer, std::size_t ACount) {
    std::size_t done = 0;
    while (done < ACount) {
        const ssize_t count = ::read(AFd, ABuffer + done, ACount - done);
        // Interrupted calls are retried; an early end of file fails.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += std::size_t(count);
    }
    return true;
}

bool WriteExactly(int AFd, const unsigned char* ABuffer, std::size_t ACount) {
    std::size_t done = 0;
    while (done < ACount) {
        const ssize_t count = ::write(AFd, ABuffer + done, ACount - done);
        if (count < 0 && errno == EINTR)
            continue;
        // A zero-byte write counts as failure, so the loop cannot spin forever.
        if (count <= 0)
            return false;
        done += std::size_t(count);
    }
    return true;
}

bool WriteNewSecret(int AFd) {
    SecretKey secret;
    randombytes_buf(secret.Data(), SecretKeySize);
    // The explicit fchmod gives 0600 whatever the umask; fsync runs before the link publishes the
    // name.
    return ::fchmod(AFd, 0600) == 0 && WriteExactly(AFd, secret.Data(), SecretKeySize) &&
           ::fsync(AFd) == 0;
}

// The secret is written completely under a private name and then linked to the key
// file's name, so no process ever sees a partial key. When two processes race, link()
// lets exactly one of them win and the other uses the winner's key.
bool CreateKeyFile(int ADirFd) {
    // For example "user-protection.key.new-" plus 16 hex digits; O_EXCL makes a clash fail instead
    // of reusing a file.
    const QByteArray tempName = QByteArray(KeyFileName) + ".new-" + RandomBytes(8).toHex();
    bool written = false;
    {
        const FileDescriptor fd(::openat(ADirFd, tempName.constData(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                         0600));
        if (!fd.IsOpen())
            return false;
        written = WriteNewSecret(fd.Get());
    }
    const bool published =
        written &&
        (::linkat(ADirFd, tempName.constData(), ADirFd, KeyFileName, 0) == 0 || errno == EEXIST);
    ::unlinkat(ADirFd, tempName.constData(), 0);
    if (published)
        ::fsync(ADirFd);
    return published;
}

int OpenKeyFile(int ADirFd, KeyFileUse AUse) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::openat(ADirFd, KeyFileName, flags);
    // Only a missing file with CreateIfMissing leads to creation; other errors return -1
    // unchanged. The reopen reads whichever file won the race.
    if (fd >= 0 || errno != ENOENT || AUse != KeyFileUse::CreateIfMissing)
        return fd;
    if (!CreateKeyFile(ADirFd))
        return -1;
    return ::openat(ADirFd, KeyFileName, flags);
}

} // namespace

SecretKey::~SecretKey() {
    sodium_memzero(FBytes.data(), FBytes.size());
}

QString UserConfigHome() {
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored.
    if (configured.startsWith(u'/'))
        return configured;
    const QString home = HomeDirectory();
    return home.isEmpty() ? QString() : home + QStringLiteral("/.config");
}

QString UserKeyFilePath() {
    const QString configHome = UserConfigHome();
    if (configHome.isEmpty())
        return {};
    // The same location LoadUserSecret reads; empty when there is no configuration home.
    return configHome + u'/' + QLatin1String(AppDirectoryName) + u'/' + QLatin1String(KeyFileName);
}

std::optional<SecretKey> LoadUserSecret(KeyFileUse AUse) {
    const QString configHome = UserConfigHome();
    if (configHome.isEmpty())
        return std::nullopt;
    const QByteArray directory =
        QFile::encodeName(configHome + u'/' + QLatin1String(AppDirectoryName));
    // ReadExisting never creates directories, so a missing one yields nothing.
    if (AUse == KeyFileUse::CreateIfMissing && !MakePrivateDirectories(directory))
        return std::nullopt;
    const FileDescriptor dirFd(
        ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dirFd.IsOpen() || !IsTrustedDirectory(dirFd.Get()))
        return std::nullopt;
    const FileDescriptor keyFd(OpenKeyFile(dirFd.Get(), AUse));
    if (!keyFd.IsOpen() || !IsPrivateKeyFile(keyFd.Get()))
        return std::nullopt;
    SecretKey secret;
    // Size was checked as 32 above, so a short read can only mean failure.
    if (!ReadExactly(keyFd.Get(), secret.Data(), SecretKeySize))
        return std::nullopt;
    return secret;
}

} // namespace clinic::security
