/*
 * Derives an XOR key stream from the master secret and a salt in two stages. StretchKeyMaterial
 * runs KeyDerivationIterations HMAC-SHA256 rounds; ExpandKeyStream then chains HMAC(material,
 * salt, counter) blocks until the requested length. ApplyKeyStream XORs data with the result, so
 * the same salt undoes it.
 */
#include "KeyStream.h"

#include "SecurityConstants.h"
#include "uSecurityCrypto.h"

#include <QMessageAuthenticationCode>
#include <QtEndian>

namespace clinic::security {

namespace {

// The salt keys every iteration and the running material is the message, so the
// material is 32 bytes long after the first round.
QByteArray StretchKeyMaterial(const QByteArray& ASalt) {
    QByteArray material = MasterSecretBytes() + ASalt;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, ASalt);
    for (int round = 0; round < KeyDerivationIterations; ++round) {
        mac.reset();
        // Each round's 32-byte output is the next round's message; the first round hashes secret
        // and salt together.
        mac.addData(material);
        material = mac.result();
    }
    return material;
}

QByteArray BlockCounter(quint32 AIndex) {
    QByteArray counter(4, '\0');
    qToLittleEndian(AIndex, counter.data());
    return counter;
}

QByteArray ExpandKeyStream(const QByteArray& AMaterial, const QByteArray& ASalt, int ALength) {
    QByteArray stream;
    stream.reserve(ALength + 32);
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, AMaterial);
    // Counter starts at 1, little-endian; 40 bytes need blocks 1 and 2 (64 bytes), cut to 40.
    for (quint32 block = 1; stream.size() < ALength; ++block) {
        mac.reset();
        mac.addData(ASalt);
        mac.addData(BlockCounter(block));
        stream += mac.result();
    }
    stream.truncate(ALength);
    return stream;
}

} // namespace

QByteArray ApplyKeyStream(const QByteArray& AData, const QByteArray& ASalt) {
    const QByteArray stream = DeriveKeyStream(ASalt, int(AData.size()));
    QByteArray mixed = AData;
    for (qsizetype i = 0; i < mixed.size(); ++i)
        mixed[i] = char(mixed[i] ^ stream[i]);
    return mixed;
}

} // namespace clinic::security

QByteArray DeriveKeyStream(const QByteArray& ASalt, int ALength) {
    using namespace clinic::security;
    // Zero or negative lengths return empty without running the costly stretch.
    if (ALength <= 0)
        return {};
    return ExpandKeyStream(StretchKeyMaterial(ASalt), ASalt, ALength);
}
