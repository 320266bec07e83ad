#pragma once

// The byte image of the configuration file: magic "MRLSEC01", 16-byte salt, HMAC-SHA256
// over salt and payload, payload length (signed 32-bit little-endian), payload. The MAC
// covers salt and payload only; magic and length are tested by value. Internal to the unit.

#include <QByteArray>

#include <optional>

namespace clinic::security {

struct ConfigImageParts {
    QByteArray Salt;
    QByteArray Payload;
};

QByteArray AssembleConfigImage(const QByteArray& ASalt, const QByteArray& APayload);
// Salt and payload when size, magic, length and MAC all check out, in that order; bytes
// after the payload are ignored. Nothing is decrypted here.
std::optional<ConfigImageParts> OpenConfigImage(const QByteArray& AImage);

} // namespace clinic::security
