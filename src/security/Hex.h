#pragma once

// Hexadecimal digit reading shared by the password scheme and the RTF reader.

#include <QChar>

namespace clinic::security {

// 0..15 for an ASCII hexadecimal digit of either case, -1 for anything else.
int HexDigitValue(QChar AChar);

} // namespace clinic::security
