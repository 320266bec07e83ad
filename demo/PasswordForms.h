#pragma once

// The stored password forms the sign-in accepts. The workstation only decodes the legacy
// form and the blank sentinel, and writes the salted form with a fresh random salt; the demo
// practice has to write all of them, with salts of its own so that the script stays
// identical from one run to the next.

#include <QString>

#include <cstdint>
#include <optional>

namespace demo {

// The legacy form: each of the 15 bytes of the password (Windows-1252, padded with the
// sentinel's bytes) XORed with the legacy key and 0x20, in upper-case hexadecimal. Empty
// when the password cannot be written in that form (longer than 15 bytes, a character
// outside the code page, or a NUL).
std::optional<QString> encodeLegacyPassword(const QString& APassword);

// The legacy form of an all-blank password, which stands for "no password".
QString blankSentinel();

// The salted form ("S$" + 8 hex salt + "$" + 18 hex digest, upper case) with a salt drawn
// from ASaltSeed instead of the random identifier the workstation uses.
QString saltedPassword(const QString& APassword, std::uint64_t ASaltSeed);

} // namespace demo
