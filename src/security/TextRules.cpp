/*
 * Text helpers that touch ASCII only. Case folding maps each UTF-16 unit on its own, leaving every
 * non-ASCII unit unchanged. SameTextAscii compares unit by unit after folding both sides to upper
 * case, and StartsTextAscii reuses it on the prefix. TrimControl and CutUtf16 work purely on unit
 * positions.
 */
#include "TextRules.h"

namespace {

char16_t FoldAsciiUpper(char16_t AUnit) {
    return (AUnit >= u'a' && AUnit <= u'z') ? char16_t(AUnit - u'a' + u'A') : AUnit;
}

char16_t FoldAsciiLower(char16_t AUnit) {
    return (AUnit >= u'A' && AUnit <= u'Z') ? char16_t(AUnit - u'A' + u'a') : AUnit;
}

bool IsControlOrBlank(QChar AChar) {
    // Every unit up to U+0020 counts, so NUL, tab, CR, LF and space are trimmed; U+00A0 is kept.
    return AChar.unicode() <= 0x20;
}

} // namespace

QString TrimControl(const QString& AText) {
    qsizetype first = 0;
    qsizetype last = AText.size();
    while (first < last && IsControlOrBlank(AText[first]))
        ++first;
    // The guard stops at first, so an all-blank string trims to empty.
    while (last > first && IsControlOrBlank(AText[last - 1]))
        --last;
    return AText.mid(first, last - first);
}

QString AsciiUpper(const QString& AText) {
    QString result = AText;
    for (QChar& unit : result)
        unit = QChar(FoldAsciiUpper(unit.unicode()));
    return result;
}

QString AsciiLower(const QString& AText) {
    QString result = AText;
    for (QChar& unit : result)
        unit = QChar(FoldAsciiLower(unit.unicode()));
    return result;
}

bool SameTextAscii(const QString& ALeft, const QString& ARight) {
    if (ALeft.size() != ARight.size())
        return false;
    for (qsizetype i = 0; i < ALeft.size(); ++i) {
        // Both sides folded to upper case, so "s$ab" and "S$AB" match while "ñ" and "Ñ" do not.
        if (FoldAsciiUpper(ALeft[i].unicode()) != FoldAsciiUpper(ARight[i].unicode()))
            return false;
    }
    return true;
}

bool StartsTextAscii(const QString& AText, const QString& APrefix) {
    return AText.size() >= APrefix.size() && SameTextAscii(AText.left(APrefix.size()), APrefix);
}

QString CutUtf16(const QString& AText, qsizetype AMaxUnits) {
    if (AMaxUnits <= 0)
        return {};
    if (AText.size() <= AMaxUnits)
        return AText;
    // AText[AMaxUnits] exists because the text is longer. Example: "ab" plus a surrogate pair,
    // limit 3: unit 2 is high and unit 3 low, so "ab" comes back.
    const bool splitsPair =
        AText[AMaxUnits - 1].isHighSurrogate() && AText[AMaxUnits].isLowSurrogate();
    return AText.left(splitsPair ? AMaxUnits - 1 : AMaxUnits);
}
