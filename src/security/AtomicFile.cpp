#include "AtomicFile.h"

#include "uSecurityCrypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// Written with the system calls rather than QSaveFile: every step's result is checked,
// including the flush to disk and the close, where a full disk or a lost network share
// shows up only at the end.

namespace clinic::security {

namespace {

[[noreturn]] void RaiseWriteError(const QString& APath, int AErrno) {
    throw ESecurityIOError(QStringLiteral("No se pudo guardar el archivo \"%1\": %2")
                               .arg(APath, qt_error_string(AErrno)));
}

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(QByteArray ATemplate) : FName(std::move(ATemplate)) {
        FFd = ::mkostemp(FName.data(), O_CLOEXEC);
        FCreated = FFd >= 0;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (FFd >= 0)
            ::close(FFd);
        if (FCreated && !FRenamed)
            ::unlink(FName.constData());
    }

    bool IsOpen() const { return FFd >= 0; }
    int Fd() const { return FFd; }
    const QByteArray& Name() const { return FName; }

    // Closing reports delayed write errors, so it is a checked step of its own.
    bool Close() {
        const int fd = FFd;
        FFd = -1;
        return ::close(fd) == 0;
    }
    void MarkRenamed() { FRenamed = true; }

private:
    QByteArray FName;
    int FFd = -1;
    bool FCreated = false;
    bool FRenamed = false;
};

bool WriteAll(int AFd, const QByteArray& AContents) {
    qsizetype done = 0;
    while (done < AContents.size()) {
        const ssize_t count =
            ::write(AFd, AContents.constData() + done, std::size_t(AContents.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        done += count;
    }
    return true;
}

// Makes the rename itself durable; a failure here no longer endangers either file.
void SyncDirectory(const QString& ADirectory) {
    const int fd =
        ::open(QFile::encodeName(ADirectory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void WriteFileReplacing(const QString& APath, const QByteArray& AContents) {
    const QFileInfo target(APath);
    const QString directory = target.absolutePath();
    // A directory that cannot be made shows up below, with its reason, when the temporary
    // file cannot be created in it.
    QDir().mkpath(directory);

    // The old file stays in place until the complete new one is renamed over it, so an
    // interrupted save can never cost the practice its settings. The file holds the
    // account's credentials and only that account can decrypt it: private mode (0600).
    TemporaryFile temp(QFile::encodeName(directory + QStringLiteral("/.") + target.fileName() +
                                         QStringLiteral(".XXXXXX")));
    if (!temp.IsOpen())
        RaiseWriteError(APath, errno);
    if (!WriteAll(temp.Fd(), AContents) || ::fsync(temp.Fd()) != 0)
        RaiseWriteError(APath, errno);
    if (!temp.Close())
        RaiseWriteError(APath, errno);
    if (::rename(temp.Name().constData(),
                 QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        RaiseWriteError(APath, errno);
    temp.MarkRenamed();
    SyncDirectory(directory);
}

} // namespace clinic::security
