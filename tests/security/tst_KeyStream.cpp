#include "SecurityTestSupport.h"

#include "KeyStream.h"
#include "uSecurityCrypto.h"

namespace {

const QByteArray CountingSalt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");

TEST(DeriveKeyStreamTest, MatchesIndependentComputation) {
    // Computed with python3's hmac and hashlib, following the derivation step by step:
    //   m = secret + salt; 2048 times m = hmac(salt, m, sha256)
    //   stream = hmac(m, salt + pack("<I", 1)) + hmac(m, salt + pack("<I", 2)) ..., cut to 40
    const QByteArray expected = QByteArray::fromHex(
        "b60fc10944590c7751aac32aeedc4d1cbbda3647a2d3b9a79307a2835ababe8cc38df67445b6ec55");
    EXPECT_EQ(DeriveKeyStream(CountingSalt, 40), expected);
    // An empty salt is an empty HMAC key, not an error.
    EXPECT_EQ(DeriveKeyStream(QByteArray(), 5), QByteArray::fromHex("e0b454abf7"));
}

TEST(DeriveKeyStreamTest, NonPositiveLengthGivesNothing) {
    EXPECT_TRUE(DeriveKeyStream(CountingSalt, 0).isEmpty());
    EXPECT_TRUE(DeriveKeyStream(CountingSalt, -7).isEmpty());
}

TEST(DeriveKeyStreamTest, ShorterStreamIsPrefixOfLonger) {
    const QByteArray stream64 = DeriveKeyStream(CountingSalt, 64);
    const QByteArray stream33 = DeriveKeyStream(CountingSalt, 33);
    ASSERT_EQ(stream64.size(), 64);
    ASSERT_EQ(stream33.size(), 33);
    EXPECT_EQ(DeriveKeyStream(CountingSalt, 32), stream64.left(32));
    EXPECT_EQ(stream33, stream64.left(33));
    // The second block is a new HMAC, not a repetition of the first.
    EXPECT_NE(stream64.mid(32), stream64.left(32));
}

TEST(DeriveKeyStreamTest, SaltChangesTheStream) {
    QByteArray otherSalt = CountingSalt;
    otherSalt[15] = char(otherSalt[15] ^ 1);
    EXPECT_NE(DeriveKeyStream(otherSalt, 32), DeriveKeyStream(CountingSalt, 32));
}

TEST(ApplyKeyStreamTest, XorsWithTheStream) {
    const QByteArray data("historia clinica");
    const QByteArray mixed = clinic::security::ApplyKeyStream(data, CountingSalt);
    const QByteArray stream = DeriveKeyStream(CountingSalt, int(data.size()));
    ASSERT_EQ(mixed.size(), data.size());
    for (qsizetype i = 0; i < data.size(); ++i)
        EXPECT_EQ(uchar(mixed[i]), uchar(data[i] ^ stream[i])) << "byte " << i;
}

} // namespace
