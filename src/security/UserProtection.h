#pragma once

// Data protection bound to the current user account, with caller-supplied entropy. The
// configuration file relies on it so that another account cannot read the settings.
// Internal to the unit.

#include <QByteArray>
#include <QString>

#include <optional>

namespace clinic::security {

class UserDataProtection {
public:
    virtual ~UserDataProtection() = default;

    // An opaque blob that only the same account with the same entropy can open; nothing
    // when protection is not possible. Never asks the user anything.
    virtual std::optional<QByteArray> Protect(const QByteArray& AData, const QByteArray& AEntropy,
                                              const QString& ADescription) const = 0;
    // The protected data; nothing when the blob was altered, made by another account or
    // with another entropy, or when the account's secret is unusable.
    virtual std::optional<QByteArray> Unprotect(const QByteArray& ABlob,
                                                const QByteArray& AEntropy) const = 0;
};

// The implementation for this platform: a per-user key file and an AEAD cipher.
const UserDataProtection& CurrentUserProtection();

} // namespace clinic::security
