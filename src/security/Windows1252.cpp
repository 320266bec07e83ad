#include "Windows1252.h"

#include <array>

namespace clinic::security {

namespace {

// 0x80..0x9F is where Windows-1252 departs from Latin-1. The five unassigned bytes map to
// the C1 controls of the same value, as the Windows conversion functions do.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QChar DecodeByte(uchar AByte) {
    if (AByte >= 0x80 && AByte <= 0x9F)
        return QChar(HighControlRange[AByte - 0x80]);
    return QChar(char16_t(AByte));
}

std::optional<char> EncodeUnit(char16_t AUnit) {
    if (AUnit < 0x80 || (AUnit >= 0xA0 && AUnit <= 0xFF))
        return char(AUnit);
    for (std::size_t i = 0; i < HighControlRange.size(); ++i)
        if (HighControlRange[i] == AUnit)
            return char(0x80 + i);
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> EncodeWindows1252(const QString& AText) {
    QByteArray bytes;
    bytes.reserve(AText.size());
    for (const QChar c : AText) {
        const std::optional<char> byte = EncodeUnit(c.unicode());
        if (!byte)
            return std::nullopt;
        bytes += *byte;
    }
    return bytes;
}

QString DecodeWindows1252(const QByteArray& ABytes) {
    QString text;
    text.reserve(ABytes.size());
    for (const char byte : ABytes)
        text += DecodeByte(uchar(byte));
    return text;
}

} // namespace clinic::security
