#include "Hex.h"

#include "uSecurityCrypto.h"

namespace clinic::security {

int HexDigitValue(QChar AChar) {
    const char16_t unit = AChar.unicode();
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return -1;
}

} // namespace clinic::security

QString BytesToHex(const QByteArray& ABytes) {
    return QString::fromLatin1(ABytes.toHex());
}

QByteArray HexToBytes(const QString& AHex) {
    using clinic::security::HexDigitValue;
    QByteArray bytes(AHex.size() / 2, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = HexDigitValue(AHex[2 * i]);
        const int low = HexDigitValue(AHex[2 * i + 1]);
        // A pair that is not two digits reads as 0: bad stored values degrade to a mismatch.
        if (high >= 0 && low >= 0)
            bytes[i] = char(high * 16 + low);
    }
    return bytes;
}
