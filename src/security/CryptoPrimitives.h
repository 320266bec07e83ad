#pragma once

// The unit's wrappers around the cryptographic libraries: digests from QtCore, random
// bytes from the system's CSPRNG. Nothing else in the program names those libraries.
// Internal to the unit.

#include <QByteArray>
#include <QString>

namespace clinic::security {

QByteArray Sha256(const QByteArray& AData);
QByteArray HmacSha256(const QByteArray& AKey, const QByteArray& AMessage);
// Compares without an early exit, so a MAC check leaks nothing through its timing.
bool SameBytesConstantTime(const QByteArray& ALeft, const QByteArray& ARight);

// False only when the crypto library could not start; callers treat it as a failure.
bool CryptoLibraryReady();
// The unit's one source of random bytes.
QByteArray RandomBytes(qsizetype ACount);
// 16 random bytes laid out like a version-4 UUID in memory: version nibble in the high
// byte of the third field, RFC 4122 variant in the first byte of the last eight.
QByteArray NewRandomUuid();
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": the first three fields are read as
// little-endian numbers, the last eight bytes are written in order.
QString UuidRegistryText(const QByteArray& AUuid);

} // namespace clinic::security
