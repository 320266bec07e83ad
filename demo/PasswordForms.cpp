#include "PasswordForms.h"

#include "DemoRandom.h"
#include "SecurityConstants.h"
#include "Windows1252.h"
#include "uSecurityCrypto.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <stdexcept>

namespace demo {

namespace {

constexpr int LegacyBytes = 15;
constexpr int SaltDigits = 8;

QByteArray legacyKey() {
    return QByteArray(clinic::security::LegacyPasswordKey, LegacyBytes);
}

QString sha256Hex(const QString& AText) {
    return QString::fromLatin1(
        QCryptographicHash::hash(AText.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The workstation derives its salt from a braced UUID text; a deterministic identifier in
// the same shape gives salts that look no different.
QString saltFrom(std::uint64_t ASaltSeed) {
    DemoRandom random(ASaltSeed);
    const QString high = QStringLiteral("%1").arg(random.next(), 16, 16, QLatin1Char('0'));
    const QString low = QStringLiteral("%1").arg(random.next(), 16, 16, QLatin1Char('0'));
    const QString uuid =
        QStringLiteral("{%1-%2-%3-%4-%5}")
            .arg(high.left(8), high.mid(8, 4), high.mid(12, 4), low.left(4), low.mid(4))
            .toUpper();
    return sha256Hex(uuid).left(SaltDigits);
}

} // namespace

std::optional<QString> encodeLegacyPassword(const QString& APassword) {
    const std::optional<QByteArray> plain = clinic::security::EncodeWindows1252(APassword);
    // A NUL byte ends the password when it is read back, so the form cannot hold one.
    if (!plain || plain->size() > LegacyBytes || plain->contains('\0'))
        return std::nullopt;
    const QByteArray key = legacyKey();
    QByteArray stored(LegacyBytes, '\0');
    for (int i = 0; i < LegacyBytes; ++i) {
        // Past the end of the password the byte is the sentinel's: key XOR 0x20, as if the
        // password went on with NULs.
        const char byte = i < plain->size() ? plain->at(i) : '\0';
        stored[i] = static_cast<char>(byte ^ key[i] ^ 0x20);
    }
    return BytesToHex(stored).toUpper();
}

QString blankSentinel() {
    return *encodeLegacyPassword(QString());
}

QString saltedPassword(const QString& APassword, std::uint64_t ASaltSeed) {
    const QString stored = HashPasswordWithSalt(saltFrom(ASaltSeed), APassword);
    // The security unit is the authority on the form: a demo password it would refuse is a
    // broken demo, so say so at once instead of writing it.
    if (!VerifyPassword(APassword, stored))
        throw std::logic_error("the salted demo password does not verify; the password "
                               "scheme of the security unit has changed");
    return stored;
}

} // namespace demo
