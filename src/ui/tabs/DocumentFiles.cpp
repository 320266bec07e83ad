#include "DocumentFiles.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <new>

namespace {

// Large documents are written in pieces, so the system is never asked for one huge write.
constexpr qsizetype WritePiece = 1024 * 1024;

[[noreturn]] void RaiseReadError(const QString& APath, const QString& AReason) {
    throw DocumentFileError(
        QStringLiteral("No se pudo leer el archivo \"%1\": %2").arg(APath, AReason));
}

[[noreturn]] void RaiseWriteError(const QString& APath, const QString& AReason) {
    throw DocumentFileError(
        QStringLiteral("No se pudo guardar el documento en \"%1\": %2").arg(APath, AReason));
}

} // namespace

// Unbuffered: the bytes go from the system straight into the array, without a second copy.
QByteArray ReadDocumentFile(const QString& APath) {
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        RaiseReadError(APath, file.errorString());
    QByteArray bytes;
    try {
        bytes.resize(file.size());
    } catch (const std::bad_alloc&) {
        RaiseReadError(APath, QStringLiteral("el archivo no cabe en la memoria disponible."));
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 got = file.read(bytes.data() + done, bytes.size() - done);
        if (got < 0)
            RaiseReadError(APath, file.errorString());
        if (got == 0)
            break; // the file shrank while being read: keep what it holds now
        done += qsizetype(got);
    }
    bytes.truncate(done);
    return bytes;
}

void ReplaceDocumentFile(const QString& APath, QByteArrayView ABytes) {
    QSaveFile file(APath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        RaiseWriteError(APath, file.errorString());
    for (qsizetype offset = 0; offset < ABytes.size(); offset += WritePiece) {
        const qsizetype size = std::min(WritePiece, ABytes.size() - offset);
        if (file.write(ABytes.data() + offset, size) != size) {
            const QString reason = file.errorString();
            file.cancelWriting();
            RaiseWriteError(APath, reason);
        }
    }
    // Flushes, syncs and renames; on failure the temporary file is removed.
    if (!file.commit())
        RaiseWriteError(APath, file.errorString());
}
