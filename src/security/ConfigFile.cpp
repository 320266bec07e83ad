/*
 * Saves and loads the encrypted database connection settings, and hashes a file for display.
 * Saving builds the plaintext from the settings, mixes it with the key stream of a fresh salt,
 * protects it for the current user, wraps it in the signed image and replaces the file atomically.
 * Loading runs the same path backwards and fills AConfig with defaults first, so every failed step
 * returns false with those defaults in place. ComputeFileSHA256Hex reads the file in pieces and
 * never decrypts anything.
 */
#include "AtomicFile.h"
#include "ConfigImage.h"
#include "ConfigText.h"
#include "CryptoPrimitives.h"
#include "KeyStream.h"
#include "SecurityConstants.h"
#include "uSecurityCrypto.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>

#include <optional>

// The payload is the plaintext XOR-ed with the salt's key stream and then protected for
// the current user; the image around it is signed, so a changed file is refused before
// anything is decrypted.

namespace clinic::security {

namespace {

// Salt and payload are joined before signing, so moving a salt from one file to another fails the
// check just as a changed payload does.
QByteArray ConfigMac(const QByteArray& ASalt, const QByteArray& APayload) {
    return HmacSha256(MasterSecretBytes(), ASalt + APayload);
}

// Always little-endian whatever the host order, matching the qFromLittleEndian read in
// OpenConfigImage.
QByteArray EncodeLength(qint32 ALength) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(ALength, bytes.data());
    return bytes;
}

} // namespace

// The order of the fields must match the offsets OpenConfigImage reads from: magic, salt, MAC,
// length, payload.
QByteArray AssembleConfigImage(const QByteArray& ASalt, const QByteArray& APayload) {
    return QByteArray(ConfigFileMagic) + ASalt + ConfigMac(ASalt, APayload) +
           EncodeLength(qint32(APayload.size())) + APayload;
}

std::optional<ConfigImageParts> OpenConfigImage(const QByteArray& AImage) {
    // Checked first because every read below takes bytes at fixed offsets.
    if (AImage.size() < SmallestConfigFile)
        return std::nullopt;
    if (AImage.left(MagicSize) != QByteArray(ConfigFileMagic))
        return std::nullopt;
    const QByteArray salt = AImage.mid(SaltOffset, SaltSize);
    const QByteArray storedMac = AImage.mid(MacOffset, MacSize);
    const qint32 length = qFromLittleEndian<qint32>(AImage.constData() + LengthOffset);
    // A zero or negative length is refused, and so is one that reaches past the end. With a header
    // of H bytes, an image of H + 20 bytes accepts lengths 1 to 20 only.
    if (length <= 0 || length > AImage.size() - HeaderSize)
        return std::nullopt;
    const QByteArray payload = AImage.mid(HeaderSize, length);
    // The MAC is computed again over the payload as it was read, and compared without an early
    // exit.
    if (!SameBytesConstantTime(ConfigMac(salt, payload), storedMac))
        return std::nullopt;
    return ConfigImageParts{salt, payload};
}

} // namespace clinic::security

namespace {

constexpr qint64 PieceSize = 4096;

[[noreturn]] void RaiseReadError(const QString& APath, const QString& AReason) {
    throw ESecurityIOError(
        QStringLiteral("No se pudo leer el archivo \"%1\": %2").arg(APath, AReason));
}

std::optional<QByteArray> ReadWholeFile(const QString& APath) {
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return contents;
}

} // namespace

// A new salt on every save gives a different file each time, even when the settings are the same.
void SaveEncryptedConfig(const QString& APath, const TDBConnectionConfig& AConfig) {
    using namespace clinic::security;
    const QByteArray salt = NewRandomUuid();
    const QByteArray payload =
        ProtectWithDPAPI(ApplyKeyStream(BuildConfigPlaintext(AConfig), salt));
    WriteFileReplacing(APath, AssembleConfigImage(salt, payload));
}

// Returns false for a missing, unreadable, malformed or unprotectable file, and true only when a
// payload was decrypted and parsed.
bool LoadEncryptedConfig(const QString& APath, TDBConnectionConfig& AConfig,
                         const QString& ABaseDir) {
    using namespace clinic::security;
    AConfig = CreateDefault(ABaseDir);
    if (!QFile::exists(APath))
        return false;
    const std::optional<QByteArray> image = ReadWholeFile(APath);
    if (!image)
        return false;
    const std::optional<ConfigImageParts> parts = OpenConfigImage(*image);
    if (!parts)
        return false;
    // An empty result counts as failure, so an unprotect that yields nothing never reaches the
    // parser.
    const QByteArray mixed = UnprotectWithDPAPI(parts->Payload);
    if (mixed.isEmpty())
        return false;
    AConfig = ParseConfigPlaintext(ApplyKeyStream(mixed, parts->Salt), ABaseDir);
    return true;
}

// A missing file returns a placeholder text instead of raising. Open and read errors raise
// ESecurityIOError.
QString ComputeFileSHA256Hex(const QString& APath) {
    if (!QFile::exists(APath))
        return QStringLiteral("(Archivo aún no generado)");
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        RaiseReadError(APath, file.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A fixed buffer of 4096 bytes, so a large file is never loaded whole.
    char piece[PieceSize];
    for (;;) {
        const qint64 count = file.read(piece, PieceSize);
        if (count < 0)
            RaiseReadError(APath, file.errorString());
        if (count == 0)
            break;
        hash.addData(QByteArrayView(piece, count));
    }
    return BytesToHex(hash.result()).toUpper();
}
