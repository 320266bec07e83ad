// The password scheme on any pair of texts (typed password, stored value), split at the
// input's first NUL byte.

#include "FuzzInput.h"
#include "uSecurityCrypto.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    const QByteArray bytes = clinic::fuzz::Bytes(AData, ASize);
    const auto [password, stored] = clinic::fuzz::TwoTexts(bytes);

    VerifyPassword(password, stored);
    VerifyPassword(stored, password);
    DecodeLegacyPassword(stored);
    DecodeLegacyPassword(password);

    if (HexToBytes(stored).size() != stored.size() / 2)
        std::abort();
    if (HexToBytes(BytesToHex(bytes)) != bytes)
        std::abort();
    // Whatever eight characters make the salt, the salted form verifies its own password.
    if (stored.size() >= 8 &&
        !VerifyPassword(password, HashPasswordWithSalt(stored.left(8), password)))
        std::abort();
    return 0;
}
