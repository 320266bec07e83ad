/*
 * Wraps the crypto libraries in small functions: digests and HMAC come from Qt, while comparison
 * and randomness come from libsodium, whose start-up result is cached once.
 */
#include "CryptoPrimitives.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QtEndian>

#include <sodium.h>

namespace clinic::security {

QByteArray Sha256(const QByteArray& AData) {
    return QCryptographicHash::hash(AData, QCryptographicHash::Sha256);
}

QByteArray HmacSha256(const QByteArray& AKey, const QByteArray& AMessage) {
    return QMessageAuthenticationCode::hash(AMessage, AKey, QCryptographicHash::Sha256);
}

bool SameBytesConstantTime(const QByteArray& ALeft, const QByteArray& ARight) {
    if (ALeft.size() != ARight.size())
        return false;
    // Two empty arrays are equal without calling sodium_memcmp.
    if (ALeft.isEmpty())
        return true;
    return sodium_memcmp(ALeft.constData(), ARight.constData(), size_t(ALeft.size())) == 0;
}

bool CryptoLibraryReady() {
    // A function-local static, so sodium_init runs once, even with several threads, and every
    // later call returns the stored result.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QByteArray RandomBytes(qsizetype ACount) {
    QByteArray bytes(ACount, '\0');
    // randombytes_buf needs no prior initialisation; the call only fixes the generator early.
    CryptoLibraryReady();
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return bytes;
}

QByteArray NewRandomUuid() {
    QByteArray uuid = RandomBytes(16);
    // Example: 0xFF at index 7 becomes 0x4F and 0xFF at index 8 becomes 0xBF, which fixes the
    // version and variant bits.
    uuid[7] = char((uchar(uuid[7]) & 0x0F) | 0x40);
    uuid[8] = char((uchar(uuid[8]) & 0x3F) | 0x80);
    return uuid;
}

QString UuidRegistryText(const QByteArray& AUuid) {
    if (AUuid.size() != 16)
        return {};
    const auto* raw = reinterpret_cast<const uchar*>(AUuid.constData());
    // The first three fields are little-endian, so the bytes 01 02 03 04 print as 04030201.
    QString text = QStringLiteral("{%1-%2-%3-")
                       .arg(qFromLittleEndian<quint32>(raw), 8, 16, QLatin1Char('0'))
                       .arg(qFromLittleEndian<quint16>(raw + 4), 4, 16, QLatin1Char('0'))
                       .arg(qFromLittleEndian<quint16>(raw + 6), 4, 16, QLatin1Char('0'));
    text += QString::fromLatin1(AUuid.mid(8, 2).toHex());
    text += QLatin1Char('-');
    text += QString::fromLatin1(AUuid.mid(10).toHex());
    text += QLatin1Char('}');
    return text.toUpper();
}

} // namespace clinic::security
