/*
 * Seals and opens data with a key bound to the current account. Protect derives a key from the
 * account's key-file secret and the caller's entropy, creating the key file when it is missing. It
 * then builds the header, draws a fresh nonce and encrypts with the header as associated data.
 * Unprotect checks the header's shape first and only then loads the existing secret, never
 * creating one, before decrypting. The only shared state is the key file; CurrentUserProtection
 * hands out one static instance.
 */
#include "UserKeyFile.h"
#include "UserProtection.h"

#include "CryptoPrimitives.h"

#include <QtEndian>

#include <sodium.h>

// Blob layout: "ECUP", a version byte, the description's length (16-bit little-endian),
// the description in UTF-8, a random 24-byte nonce, then the XChaCha20-Poly1305 cipher
// text with its tag. Everything before the nonce is authenticated as associated data, so
// neither the version nor the description can be altered unnoticed.

namespace clinic::security {

namespace {

constexpr char BlobMagic[] = "ECUP";
constexpr qsizetype BlobMagicSize = 4;
constexpr char BlobVersion = 1;
// Magic, version byte and 16-bit description length: 4 + 1 + 2 = 7 bytes before the description
// itself.
constexpr qsizetype FixedHeaderSize = BlobMagicSize + 1 + 2;
constexpr qsizetype NonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype TagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// Separates this use of the account's secret from any other it may get later.
constexpr char KeyDomainLabel[] = "estacion-clinica/user-data-protection/v1";

// The derived key is used directly as the cipher key, and the account secret directly as the hash
// key, so both sizes must fit.
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == SecretKeySize);
static_assert(crypto_generichash_KEYBYTES_MIN <= SecretKeySize &&
              SecretKeySize <= crypto_generichash_KEYBYTES_MAX);

const unsigned char* Bytes(const QByteArray& AData) {
    return reinterpret_cast<const unsigned char*>(AData.constData());
}

// Keyed by the account's secret over label and entropy: another entropy gives another key.
SecretKey DeriveProtectionKey(const SecretKey& AUserSecret, const QByteArray& AEntropy) {
    SecretKey key;
    crypto_generichash_state state;
    crypto_generichash_init(&state, AUserSecret.Data(), SecretKeySize, SecretKeySize);
    // sizeof counts the terminating zero, so the label's bytes plus one zero byte are hashed;
    // changing that would change every derived key and make existing blobs unreadable.
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(KeyDomainLabel),
                              sizeof KeyDomainLabel);
    crypto_generichash_update(&state, Bytes(AEntropy), std::size_t(AEntropy.size()));
    crypto_generichash_final(&state, key.Data(), SecretKeySize);
    // The hash state holds key material, so it is wiped before returning.
    sodium_memzero(&state, sizeof state);
    return key;
}

std::optional<SecretKey> ProtectionKey(KeyFileUse AUse, const QByteArray& AEntropy) {
    if (!CryptoLibraryReady())
        return std::nullopt;
    const std::optional<SecretKey> userSecret = LoadUserSecret(AUse);
    if (!userSecret)
        return std::nullopt;
    return DeriveProtectionKey(*userSecret, AEntropy);
}

QByteArray BlobHeader(const QString& ADescription) {
    // The length field is 16 bits, so the UTF-8 description is capped at 65535 bytes; a 6-byte
    // description gives a 13-byte header.
    const QByteArray description = ADescription.toUtf8().left(0xFFFF);
    QByteArray header(BlobMagic, BlobMagicSize);
    header += BlobVersion;
    QByteArray length(2, '\0');
    qToLittleEndian(quint16(description.size()), length.data());
    return header + length + description;
}

// The header's length, or nothing when the blob is not one of ours.
std::optional<qsizetype> BlobHeaderSize(const QByteArray& ABlob) {
    // The blob must start with the magic and carry version 1; any other version is rejected rather
    // than guessed at.
    if (ABlob.size() < FixedHeaderSize || !ABlob.startsWith(QByteArray(BlobMagic)) ||
        ABlob[BlobMagicSize] != BlobVersion)
        return std::nullopt;
    const qsizetype size =
        FixedHeaderSize + qFromLittleEndian<quint16>(ABlob.constData() + BlobMagicSize + 1);
    // At least header, 24-byte nonce and 16-byte tag; with an empty description that is 47 bytes.
    // This also keeps the buffer size in Unprotect from going negative.
    if (ABlob.size() < size + NonceSize + TagSize)
        return std::nullopt;
    return size;
}

class KeyFileProtection final : public UserDataProtection {
public:
    std::optional<QByteArray> Protect(const QByteArray& AData, const QByteArray& AEntropy,
                                      const QString& ADescription) const override {
        // CreateIfMissing: the first save on an account creates its key file.
        const std::optional<SecretKey> key = ProtectionKey(KeyFileUse::CreateIfMissing, AEntropy);
        if (!key)
            return std::nullopt;
        const QByteArray header = BlobHeader(ADescription);
        // A new random nonce per call, so protecting the same data twice gives different blobs.
        const QByteArray nonce = RandomBytes(NonceSize);
        // Room for the cipher text plus its tag; trimmed below to the length the cipher reports.
        QByteArray sealed(AData.size() + TagSize, '\0');
        unsigned long long sealedSize = 0;
        crypto_aead_xchacha20poly1305_ietf_encrypt(
            reinterpret_cast<unsigned char*>(sealed.data()), &sealedSize, Bytes(AData),
            std::size_t(AData.size()), Bytes(header), std::size_t(header.size()), nullptr,
            Bytes(nonce), key->Data());
        sealed.truncate(qsizetype(sealedSize));
        return header + nonce + sealed;
    }

    std::optional<QByteArray> Unprotect(const QByteArray& ABlob,
                                        const QByteArray& AEntropy) const override {
        const std::optional<qsizetype> headerSize = BlobHeaderSize(ABlob);
        if (!headerSize)
            return std::nullopt;
        // ReadExisting: a load never creates a key, so a missing key file means nothing can be
        // opened. The header check above runs first, so a blob that is not ours never touches the
        // key file.
        const std::optional<SecretKey> key = ProtectionKey(KeyFileUse::ReadExisting, AEntropy);
        if (!key)
            return std::nullopt;
        const QByteArray header = ABlob.left(*headerSize);
        const QByteArray nonce = ABlob.mid(*headerSize, NonceSize);
        const QByteArray sealed = ABlob.mid(*headerSize + NonceSize);
        QByteArray data(sealed.size() - TagSize, '\0');
        unsigned long long dataSize = 0;
        // Fails on any change to header, nonce or cipher text, and on a key from another account
        // or another entropy.
        if (crypto_aead_xchacha20poly1305_ietf_decrypt(
                reinterpret_cast<unsigned char*>(data.data()), &dataSize, nullptr, Bytes(sealed),
                std::size_t(sealed.size()), Bytes(header), std::size_t(header.size()), Bytes(nonce),
                key->Data()) != 0)
            return std::nullopt;
        data.truncate(qsizetype(dataSize));
        return data;
    }
};

} // namespace

const UserDataProtection& CurrentUserProtection() {
    // A function-local static, built once on first call with thread-safe initialisation.
    static const KeyFileProtection protection;
    return protection;
}

} // namespace clinic::security
