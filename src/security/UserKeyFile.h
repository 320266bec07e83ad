#pragma once

// The per-user secret behind the data protection: 32 random bytes in a key file of the
// account's configuration directory. Internal to the unit.

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace clinic::security {

inline constexpr std::size_t SecretKeySize = 32;

// A 32-byte key that wipes its bytes when it goes out of scope.
class SecretKey {
public:
    SecretKey() = default;
    SecretKey(const SecretKey& AOther) = default;
    SecretKey& operator=(const SecretKey& AOther) = default;
    ~SecretKey();

    unsigned char* Data() { return FBytes.data(); }
    const unsigned char* Data() const { return FBytes.data(); }

private:
    std::array<unsigned char, SecretKeySize> FBytes{};
};

// $XDG_CONFIG_HOME when it is an absolute path, otherwise ~/.config.
QString UserConfigHome();
QString UserKeyFilePath();

enum class KeyFileUse { ReadExisting, CreateIfMissing };

// Nothing when the key file or its directory is missing, not the account's own, open to
// other accounts, not a regular file of the right size, or cannot be read or created.
std::optional<SecretKey> LoadUserSecret(KeyFileUse AUse);

} // namespace clinic::security
