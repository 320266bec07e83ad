#pragma once

// Text rules shared by the whole program. Trimming drops every code unit at or below
// U+0020; case rules touch the ASCII letters only (an "ñ" never matches an "Ñ"); lengths
// and cuts count UTF-16 code units.

#include <QString>

QString TrimControl(const QString& AText);
QString AsciiUpper(const QString& AText);
QString AsciiLower(const QString& AText);
// Equal length and equal code units once the ASCII letters are folded.
bool SameTextAscii(const QString& ALeft, const QString& ARight);
bool StartsTextAscii(const QString& AText, const QString& APrefix);
// At most AMaxUnits code units; a cut that would split a surrogate pair keeps one unit
// less, so no cut ever leaves half a character behind.
QString CutUtf16(const QString& AText, qsizetype AMaxUnits);
