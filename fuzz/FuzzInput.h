#pragma once

// Turning a fuzzer's bytes into the texts the parsers are given.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace clinic::fuzz {

inline QByteArray Bytes(const uint8_t* AData, size_t ASize) {
    return QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize));
}

// The first byte chooses the encoding of the rest: 'w' raw UTF-16 (lone surrogates
// included, as a damaged database value may hold them), anything else UTF-8.
inline QString Text(const QByteArray& ABytes) {
    if (ABytes.isEmpty())
        return {};
    const QByteArray rest = ABytes.mid(1);
    if (ABytes[0] != 'w')
        return QString::fromUtf8(rest);
    QString text(rest.size() / 2, Qt::Uninitialized);
    std::memcpy(text.data(), rest.constData(), size_t(text.size()) * sizeof(QChar));
    return text;
}

// Two texts from one input: the bytes before the first NUL byte and those after it.
inline std::pair<QString, QString> TwoTexts(const QByteArray& ABytes) {
    const qsizetype cut = ABytes.indexOf('\0');
    if (cut < 0)
        return {QString::fromUtf8(ABytes), QString()};
    return {QString::fromUtf8(ABytes.left(cut)), QString::fromUtf8(ABytes.mid(cut + 1))};
}

} // namespace clinic::fuzz
