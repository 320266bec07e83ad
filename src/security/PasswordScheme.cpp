#include "CryptoPrimitives.h"
#include "SecurityConstants.h"
#include "TextRules.h"
#include "Windows1252.h"
#include "uSecurityCrypto.h"

// Stored password forms, recognised on the trimmed value in this order: empty, the blank
// sentinel, salted ("S$" + 8 hex salt + "$" + 18 hex digest), legacy (30 hex digits) and
// plain text. Only the salted form is ever written.

namespace clinic::security {

namespace {

constexpr qsizetype SaltDigits = 8;
constexpr qsizetype DigestDigits = 18;
constexpr qsizetype LegacyDigits = 2 * LegacyPasswordBytes;

QByteArray LegacyKeyBytes() {
    return QByteArray(LegacyPasswordKey, LegacyPasswordBytes);
}

// The legacy form of an all-blank password: each key byte XOR 0x20.
QString BlankSentinel() {
    QByteArray bytes = LegacyKeyBytes();
    for (char& byte : bytes)
        byte = char(byte ^ 0x20);
    return BytesToHex(bytes).toUpper();
}

QString Sha256Hex(const QString& AText) {
    return BytesToHex(Sha256(AText.toUtf8()));
}

// The salt always enters in lower case; the password is trimmed and upper-cased so that
// ASCII case and surrounding blanks never matter, and the master secret is the pepper.
QString SaltedDigest(const QString& ASalt, const QString& APassword) {
    const QString message = AsciiLower(ASalt) + u':' + AsciiUpper(TrimControl(APassword)) + u':' +
                            QLatin1String(MasterSecret);
    return Sha256Hex(message).left(DigestDigits);
}

QString SaltedForm(const QString& ASalt, const QString& APassword) {
    return AsciiUpper(QStringLiteral("S$") + ASalt + u'$' + SaltedDigest(ASalt, APassword));
}

} // namespace

} // namespace clinic::security

QString HashPasswordSHA256(const QString& APassword) {
    using namespace clinic::security;
    const QString salt = Sha256Hex(UuidRegistryText(NewRandomUuid())).left(SaltDigits);
    return SaltedForm(salt, APassword);
}

QString HashPasswordWithSalt(const QString& ASalt, const QString& APassword) {
    return clinic::security::SaltedForm(ASalt, APassword);
}

bool VerifyPassword(const QString& APassword, const QString& AStored) {
    using namespace clinic::security;
    const QString stored = TrimControl(AStored);
    if (stored.isEmpty() || SameTextAscii(stored, BlankSentinel()))
        return TrimControl(APassword).isEmpty();
    if (stored.startsWith(QStringLiteral("S$")))
        return SameTextAscii(stored, SaltedForm(stored.mid(2, SaltDigits), APassword));
    return SameTextAscii(TrimControl(APassword), TrimControl(DecodeLegacyPassword(stored)));
}

QString DecodeLegacyPassword(const QString& AStored) {
    using namespace clinic::security;
    const QString stored = TrimControl(AStored);
    if (stored.size() != LegacyDigits)
        return stored;
    const QByteArray storedBytes = HexToBytes(stored);
    const QByteArray sentinelBytes = HexToBytes(BlankSentinel());
    const QByteArray key = LegacyKeyBytes();
    QByteArray decoded;
    for (qsizetype i = 0; i < LegacyPasswordBytes; ++i) {
        // The sentinel's byte marks the padding after a password shorter than 15 bytes.
        if (storedBytes[i] == sentinelBytes[i])
            break;
        const char byte = char(storedBytes[i] ^ key[i] ^ 0x20);
        if (byte == 0)
            break;
        decoded += byte;
    }
    return DecodeWindows1252(decoded);
}
