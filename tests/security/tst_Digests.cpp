/*
 * Tests the low-level helpers: HmacSha256 and Sha256 against published test vectors, the
 * constant-time byte comparison, hex conversion in both directions, and random UUIDs with their
 * registry-style text.
 */
#include "SecurityTestSupport.h"

#include "CryptoPrimitives.h"
#include "uSecurityCrypto.h"

using namespace clinic::security;

namespace {

QByteArray Hex(const char* ADigits) {
    return QByteArray::fromHex(ADigits);
}

struct HmacCase {
    const char* Name;
    QByteArray Key;
    QByteArray Message;
    QByteArray Expected; // case 5 gives only the first 128 bits
};

void PrintTo(const HmacCase& ARow, std::ostream* AOut) {
    *AOut << ARow.Name;
}

class HmacSha256Test : public testing::TestWithParam<HmacCase> {};

TEST_P(HmacSha256Test, MatchesRfc4231) {
    const HmacCase& c = GetParam();
    // Only the first Expected.size() bytes are compared, which lets the 16-byte truncated case use
    // the same check.
    EXPECT_EQ(HmacSha256(c.Key, c.Message).left(c.Expected.size()), c.Expected);
}

// 131 bytes is longer than SHA-256's 64-byte block, so HMAC must hash the key first.
const QByteArray LongKey(131, '\xaa');

INSTANTIATE_TEST_SUITE_P(
    Rfc4231, HmacSha256Test,
    testing::Values(
        HmacCase{"Case1", QByteArray(20, '\x0b'), "Hi There",
                 Hex("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7")},
        HmacCase{"Case2", "Jefe", "what do ya want for nothing?",
                 Hex("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843")},
        HmacCase{"Case3", QByteArray(20, '\xaa'), QByteArray(50, '\xdd'),
                 Hex("773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe")},
        HmacCase{"Case4", Hex("0102030405060708090a0b0c0d0e0f10111213141516171819"),
                 QByteArray(50, '\xcd'),
                 Hex("82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b")},
        HmacCase{"Case5Truncated", QByteArray(20, '\x0c'), "Test With Truncation",
                 Hex("a3b6167473100ee06e0c796c2955552b")},
        HmacCase{"Case6LongKey", LongKey, "Test Using Larger Than Block-Size Key - Hash Key First",
                 Hex("60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54")},
        HmacCase{"Case7LongKeyAndData", LongKey,
                 "This is a test using a larger than block-size key and a larger than "
                 "block-size data. The key needs to be hashed before being used by the HMAC "
                 "algorithm.",
                 Hex("9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2")}),
    [](const testing::TestParamInfo<HmacCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(Sha256Test, MatchesFips180Examples) {
    EXPECT_EQ(Sha256("abc"),
              Hex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              Hex("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"));
    EXPECT_EQ(Sha256(QByteArray()),
              Hex("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

TEST(SameBytesTest, ComparesContentAndLength) {
    EXPECT_TRUE(SameBytesConstantTime(QByteArray(), QByteArray()));
    EXPECT_TRUE(SameBytesConstantTime("abc", "abc"));
    EXPECT_FALSE(SameBytesConstantTime("abc", "abd"));
    // A difference in length gives false; a matching prefix is not enough.
    EXPECT_FALSE(SameBytesConstantTime("abc", "ab"));
}

TEST(HexTest, BytesToHexIsLowerCaseHighNibbleFirst) {
    EXPECT_EQ(BytesToHex(QByteArray("\x00\x0f\xab", 3)), QStringLiteral("000fab"));
    EXPECT_EQ(BytesToHex(QByteArray()), QString());
}

TEST(HexTest, HexToBytesReadsPairs) {
    EXPECT_EQ(HexToBytes(QString()), QByteArray());
    // A trailing odd digit is dropped, so "0A1" gives the single byte 0x0a.
    EXPECT_EQ(HexToBytes(QStringLiteral("0A1")), QByteArray("\x0a", 1));
    EXPECT_EQ(HexToBytes(QStringLiteral("fFa0")), QByteArray("\xff\xa0", 2));
    // A pair that is not two hexadecimal digits gives 0, its neighbours are unaffected.
    EXPECT_EQ(HexToBytes(QStringLiteral("1g7fx1ñ9")), QByteArray("\x00\x7f\x00\x00", 4));
}

TEST(UuidTest, RegistryTextReadsLeadingFieldsLittleEndian) {
    const QByteArray uuid = Hex("00112233445566778899aabbccddeeff");
    // The first three fields (4, 2 and 2 bytes) are byte-reversed and the last 8 bytes kept in
    // order, in upper case with braces; for example 00112233 becomes 33221100.
    EXPECT_EQ(UuidRegistryText(uuid), QStringLiteral("{33221100-5544-7766-8899-AABBCCDDEEFF}"));
}

TEST(UuidTest, RandomUuidCarriesVersionFourAndVariantBits) {
    const QByteArray first = NewRandomUuid();
    ASSERT_EQ(first.size(), 16);
    // Thirty-two fresh UUIDs each carry the version and variant bits and all differ from the first
    // one.
    for (int round = 0; round < 32; ++round) {
        const QByteArray uuid = NewRandomUuid();
        EXPECT_EQ(uchar(uuid[7]) >> 4, 4) << "byte 7 of " << uuid.toHex().toStdString();
        EXPECT_EQ(uchar(uuid[8]) >> 6, 2) << "byte 8 of " << uuid.toHex().toStdString();
        EXPECT_NE(uuid, first);
    }
    const QString text = UuidRegistryText(first);
    EXPECT_EQ(text.size(), 38);
    // Index 15 = '{' + 8 digits + '-' + 4 digits + '-', the first digit of the third group; that
    // group is reversed, so it shows byte 7's high nibble, 4.
    EXPECT_EQ(text[15], u'4') << text.toStdString();
}

} // namespace
