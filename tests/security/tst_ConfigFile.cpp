/*
 * Tests the encrypted database-config file from save to load. SaveEncryptedConfig writes an image
 * made of an 8-byte magic, a 16-byte salt, a 32-byte HMAC-SHA256 over salt plus payload, a 4-byte
 * little-endian payload length and then the payload. The payload is the key=value plaintext XOR-ed
 * with a key stream derived from the salt, then protected for the current user; UnprotectWithDPAPI
 * reverses that protection. LoadEncryptedConfig verifies and decodes the image, or resets the
 * record to CreateDefault(BaseDir). Parameterized suites check which values survive a round trip
 * and that each corruption is refused, ConfigImageTest drives OpenConfigImage directly, and the
 * last suite checks ComputeFileSHA256Hex.
 */
#include "SecurityTestSupport.h"

#include "ConfigImage.h"
#include "uSecurityCrypto.h"

#include <QDir>
#include <QMessageAuthenticationCode>
#include <QtEndian>

#include <functional>

using clinic::security::AssembleConfigImage;
using clinic::security::OpenConfigImage;

namespace {

// Base directory passed to every load and to CreateDefault; the default VendorLib is built from
// it.
const QString BaseDir = QStringLiteral("/opt/clinica/");
// HMAC key the image's MAC is expected to use; only FileLayoutByteByByte uses it, to recompute the
// tag independently.
const QByteArray Secret("RTTX_FTRQOLH_XTIG_FRL_MVSDM_1195_IED_T82");

TDBConnectionConfig SampleConfig() {
    return TDBConnectionConfig{QStringLiteral("db.clinica"),
                               3307,
                               QStringLiteral("salud"),
                               QStringLiteral("medico"),
                               QStringLiteral("s3creta"),
                               QStringLiteral("/usr/lib/libmariadb.so.3"),
                               20,
                               true};
}

// The length field sits at offset 56 = 8 magic + 16 salt + 32 MAC and is read little-endian;
// callers pass an image of at least 60 bytes.
qint32 LengthField(const QByteArray& AImage) {
    return qFromLittleEndian<qint32>(AImage.constData() + 56);
}

// XOR is its own inverse, so the same call either mixes or unmixes; the stream is derived at
// exactly the data's length, giving one stream byte per data byte.
QByteArray XorWithKeyStream(const QByteArray& AData, const QByteArray& ASalt) {
    const QByteArray stream = DeriveKeyStream(ASalt, int(AData.size()));
    QByteArray mixed = AData;
    for (qsizetype i = 0; i < mixed.size(); ++i)
        mixed[i] = char(mixed[i] ^ stream[i]);
    return mixed;
}

// Takes the image by value, so the caller's copy is kept, and rewrites only bytes 56 to 59,
// leaving salt, MAC and payload as they were.
QByteArray WithLengthField(QByteArray AImage, qint32 ALength) {
    qToLittleEndian(ALength, AImage.data() + 56);
    return AImage;
}

class ConfigFileTest : public SecurityFileTest {
protected:
    QString ConfigPath() const { return WorkPath(QStringLiteral("config/merolan_db.enc")); }

    // Returns the bytes actually written, so tests can inspect or corrupt the real image.
    QByteArray SaveSample() {
        SaveEncryptedConfig(ConfigPath(), SampleConfig());
        return ReadFileBytes(ConfigPath());
    }

    // Loads into a record that holds none of the defaults, so a reset shows.
    bool Load(TDBConnectionConfig& AConfig) {
        AConfig = SampleConfig();
        // True only when the image is accepted; on refusal AConfig is expected to equal
        // CreateDefault(BaseDir), replacing the sample written just above.
        return LoadEncryptedConfig(ConfigPath(), AConfig, BaseDir);
    }
};

TEST_F(ConfigFileTest, FileLayoutByteByByte) {
    const QByteArray image = SaveSample();
    ASSERT_GT(image.size(), 60);
    EXPECT_EQ(image.left(8), QByteArray("MRLSEC01"));
    const QByteArray salt = image.mid(8, 16);
    EXPECT_EQ(uchar(salt[7]) >> 4, 4) << "salt is laid out as a version-4 UUID";
    EXPECT_EQ(uchar(salt[8]) >> 6, 2) << "salt carries the UUID variant bits";
    const qint32 length = LengthField(image);
    // A fresh save holds exactly the 60-byte header plus the payload, with no trailing bytes.
    EXPECT_EQ(image.size(), 60 + length);
    const QByteArray payload = image.mid(60);
    // The MAC covers salt and payload only; magic and length are outside it.
    EXPECT_EQ(image.mid(24, 32),
              QMessageAuthenticationCode::hash(salt + payload, Secret, QCryptographicHash::Sha256));

    // The payload must be unprotected first, and what comes out is still XOR-mixed with the salt's
    // stream.
    const QByteArray mixed = UnprotectWithDPAPI(payload);
    ASSERT_FALSE(mixed.isEmpty()) << "payload is protected for this user";
    // Keys come in a fixed order, each line ends in CR LF, and the bool is written as 1.
    EXPECT_EQ(XorWithKeyStream(mixed, salt),
              QByteArray("Host=db.clinica\r\nPort=3307\r\nDatabase=salud\r\n"
                         "Username=medico\r\nPassword=s3creta\r\n"
                         "VendorLib=/usr/lib/libmariadb.so.3\r\n"
                         "InactivityMinutes=20\r\nPrivacyMaskDefault=1\r\n"));
}

TEST_F(ConfigFileTest, EverySaveHasANewSaltAndBothLoad) {
    const QByteArray first = SaveSample();
    const QByteArray second = SaveSample();
    // Each save draws a new salt, so the MAC changes too even though the config is the same.
    EXPECT_NE(first.mid(8, 16), second.mid(8, 16));
    EXPECT_NE(first.mid(24, 32), second.mid(24, 32));
    TDBConnectionConfig loaded;
    ASSERT_TRUE(Load(loaded));
    EXPECT_EQ(loaded, SampleConfig());
    // Reloading the first image after the second save shows an older file stays valid and is not
    // tied to the most recent salt.
    WriteFileBytes(ConfigPath(), first);
    ASSERT_TRUE(Load(loaded));
    EXPECT_EQ(loaded, SampleConfig());
}

// Saved changes the record before it is written; Loaded changes a fresh SampleConfig into what the
// reload must yield.
struct RoundTripCase {
    const char* Name;
    std::function<void(TDBConnectionConfig&)> Saved;
    std::function<void(TDBConnectionConfig&)> Loaded;
};

void PrintTo(const RoundTripCase& ARow, std::ostream* AOut) {
    *AOut << ARow.Name;
}

class ConfigRoundTripTest : public ConfigFileTest,
                            public testing::WithParamInterface<RoundTripCase> {};

// Compares field by field, so a failure names the field that differs.
TEST_P(ConfigRoundTripTest, LoadsWhatTheRulesKeep) {
    TDBConnectionConfig saved = SampleConfig();
    GetParam().Saved(saved);
    SaveEncryptedConfig(ConfigPath(), saved);
    TDBConnectionConfig expected = SampleConfig();
    GetParam().Loaded(expected);
    TDBConnectionConfig loaded;
    ASSERT_TRUE(Load(loaded));
    EXPECT_EQ(loaded.Host, expected.Host);
    EXPECT_EQ(loaded.Port, expected.Port);
    EXPECT_EQ(loaded.Database, expected.Database);
    EXPECT_EQ(loaded.Username, expected.Username);
    EXPECT_EQ(loaded.Password, expected.Password);
    EXPECT_EQ(loaded.VendorLib, expected.VendorLib);
    EXPECT_EQ(loaded.InactivityMinutes, expected.InactivityMinutes);
    EXPECT_EQ(loaded.PrivacyMaskDefault, expected.PrivacyMaskDefault);
}

// Password keeps blanks, '=' and non-ASCII; a CR LF inside it cuts it to "ab" because "cd" becomes
// a line without a key; Host is trimmed on save; a negative InactivityMinutes is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigRoundTripTest,
    testing::Values(RoundTripCase{"Unchanged", [](auto&) {}, [](auto&) {}},
                    RoundTripCase{"EmptyPassword", [](auto& c) { c.Password.clear(); },
                                  [](auto& c) { c.Password.clear(); }},
                    RoundTripCase{"EmptyTextsGiveDefaults",
                                  [](auto& c) {
                                      // Blank-only text is trimmed to empty on save, so its key is
                                      // left out and the load keeps the default.
                                      c.Host = c.Database = c.Username = QStringLiteral(" ");
                                      c.VendorLib.clear();
                                  },
                                  [](auto& c) {
                                      // Only these four text fields fall back; Port, Password and
                                      // the rest keep their sample values.
                                      const TDBConnectionConfig d = CreateDefault(BaseDir);
                                      c.Host = d.Host;
                                      c.Database = d.Database;
                                      c.Username = d.Username;
                                      c.VendorLib = d.VendorLib;
                                  }},
                    RoundTripCase{"HostTrimmed",
                                  [](auto& c) { c.Host = QStringLiteral("  db1  "); },
                                  [](auto& c) { c.Host = QStringLiteral("db1"); }},
                    RoundTripCase{"PasswordBlanksAndEquals",
                                  [](auto& c) { c.Password = QStringLiteral("  a=b ñ€  "); },
                                  [](auto& c) { c.Password = QStringLiteral("  a=b ñ€  "); }},
                    RoundTripCase{"PasswordCutAtLineBreak",
                                  [](auto& c) { c.Password = QStringLiteral("ab\r\ncd"); },
                                  [](auto& c) { c.Password = QStringLiteral("ab"); }},
                    RoundTripCase{"NonPositiveInactivity",
                                  [](auto& c) { c.InactivityMinutes = -5; },
                                  [](auto& c) { c.InactivityMinutes = -5; }},
                    RoundTripCase{"PrivacyOff", [](auto& c) { c.PrivacyMaskDefault = false; },
                                  [](auto& c) { c.PrivacyMaskDefault = false; }}),
    [](const testing::TestParamInfo<RoundTripCase>& AInfo) {
        // The row name becomes the test name, so it must be a valid gtest identifier.
        return std::string(AInfo.param.Name);
    });

struct Mutation {
    const char* Name;
    std::function<QByteArray(const QByteArray&)> Apply;
};

void PrintTo(const Mutation& ARow, std::ostream* AOut) {
    *AOut << ARow.Name;
}

// A negative offset counts from the end, so -1 is the last byte; XOR with 0x01 changes exactly one
// bit.
QByteArray FlipByte(const QByteArray& AImage, qsizetype AOffset) {
    QByteArray changed = AImage;
    const qsizetype offset = AOffset < 0 ? changed.size() + AOffset : AOffset;
    changed[offset] = char(changed[offset] ^ 0x01);
    return changed;
}

Mutation Flip(const char* AName, qsizetype AOffset) {
    return Mutation{AName,
                    [AOffset](const QByteArray& AImage) { return FlipByte(AImage, AOffset); }};
}

class ConfigRejectionTest : public ConfigFileTest, public testing::WithParamInterface<Mutation> {};

// Every corruption must make the load fail and reset the pre-filled sample to the defaults.
TEST_P(ConfigRejectionTest, RejectsAndLeavesDefaults) {
    WriteFileBytes(ConfigPath(), GetParam().Apply(SaveSample()));
    TDBConnectionConfig loaded;
    EXPECT_FALSE(Load(loaded));
    EXPECT_EQ(loaded, CreateDefault(BaseDir));
}

// The flips hit the first and last byte of each field (magic 0-7, salt 8-23, MAC 24-55, length
// 56-59, payload 60 on). A salt flip is caught by the MAC because the MAC covers the salt.
// Truncated63 leaves less than a header plus one payload byte, and PayloadCutShort leaves one byte
// fewer than the length claims.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigRejectionTest,
    testing::Values(
        Flip("MagicFirstByte", 0), Flip("MagicLastByte", 7), Flip("SaltFirstByte", 8),
        Flip("SaltLastByte", 23), Flip("MacFirstByte", 24), Flip("MacLastByte", 55),
        Flip("LengthLowByte", 56), Flip("LengthHighByte", 59), Flip("PayloadFirstByte", 60),
        Flip("PayloadLastByte", -1),
        Mutation{"Empty", [](const QByteArray&) { return QByteArray(); }},
        Mutation{"Truncated63", [](const QByteArray& AImage) { return AImage.left(63); }},
        Mutation{"PayloadCutShort", [](const QByteArray& AImage) { return AImage.chopped(1); }},
        // With the length field alone changed the MAC would still cover the whole rest of
        // the file, so only the length checks stop these.
        Mutation{"LengthNegative",
                 [](const QByteArray& AImage) { return WithLengthField(AImage, -1); }},
        Mutation{"LengthPastEnd",
                 [](const QByteArray& AImage) {
                     // Claims one more payload byte than the file holds.
                     return WithLengthField(AImage, LengthField(AImage) + 1);
                 }},
        Mutation{"LengthZero", [](const QByteArray& AImage) { return WithLengthField(AImage, 0); }},
        Mutation{"ProtectedByOtherMeans",
                 [](const QByteArray& AImage) {
                     // A correctly signed image whose payload was never protected for us.
                     return AssembleConfigImage(AImage.mid(8, 16), QByteArray(40, 'x'));
                 }}),
    [](const testing::TestParamInfo<Mutation>& AInfo) { return std::string(AInfo.param.Name); });

// Bytes past the declared payload length are outside the MAC and are ignored.
TEST_F(ConfigFileTest, TrailingBytesDoNotPreventLoading) {
    WriteFileBytes(ConfigPath(), SaveSample() + QByteArray("trailing garbage"));
    TDBConnectionConfig loaded;
    ASSERT_TRUE(Load(loaded));
    EXPECT_EQ(loaded, SampleConfig());
}

// First no file at all, then a directory at the config path; both loads refuse without throwing
// and reset to the defaults.
TEST_F(ConfigFileTest, MissingFileOrDirectoryGivesDefaults) {
    TDBConnectionConfig loaded;
    EXPECT_FALSE(Load(loaded));
    EXPECT_EQ(loaded, CreateDefault(BaseDir));
    ASSERT_TRUE(QDir().mkpath(ConfigPath()));
    EXPECT_FALSE(Load(loaded));
    EXPECT_EQ(loaded, CreateDefault(BaseDir));
}

TEST_F(ConfigFileTest, AnotherUserKeyCannotLoad) {
    SaveSample();
    // For otherAccount's lifetime, loading runs against a different config home, and the payload
    // saved under the first home is refused.
    const ScopedConfigHome otherAccount;
    TDBConnectionConfig loaded;
    EXPECT_FALSE(Load(loaded));
    EXPECT_EQ(loaded, CreateDefault(BaseDir));
}

TEST_F(ConfigFileTest, SaveWithoutProtectionWritesAFileThatNeverLoads) {
    // A regular file where the key directory belongs makes the protection fail.
    const QString keyDir = FConfigHome.Path() + QStringLiteral("/estacion-clinica");
    WriteFileBytes(keyDir, "not a directory");
    // The save completes even though the protection step fails.
    SaveEncryptedConfig(ConfigPath(), SampleConfig());
    const QByteArray image = ReadFileBytes(ConfigPath());
    const std::optional<clinic::security::ConfigImageParts> parts = OpenConfigImage(image);
    ASSERT_TRUE(parts) << "the image is still signed";
    // The stored payload is the XOR-mixed plaintext itself, so unmixing it alone gives back the
    // text.
    EXPECT_TRUE(XorWithKeyStream(parts->Payload, parts->Salt).startsWith("Host=db.clinica\r\n"))
        << "the payload is the XOR-ed plaintext, stored unprotected";

    // Even with the blocking file gone the load refuses, because this payload was never protected.
    ASSERT_TRUE(QFile::remove(keyDir));
    TDBConnectionConfig loaded;
    EXPECT_FALSE(Load(loaded));
}

// The structure checks on their own, where the public load cannot tell which step refused.
class ConfigImageTest : public testing::Test {
protected:
    // Byte 7 is 0x77, not a version-4 pattern, yet the image opens, so OpenConfigImage does not
    // check the salt's UUID bits.
    const QByteArray FSalt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
};

// 60 header bytes + 4 payload bytes = 64; byte 30 lies inside the MAC, so flipping it makes the
// image fail.
TEST_F(ConfigImageTest, SixtyFourBytesWithLengthFourIsJudgedByTheMac) {
    const QByteArray image = AssembleConfigImage(FSalt, "abcd");
    ASSERT_EQ(image.size(), 64);
    const auto parts = OpenConfigImage(image);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->Salt, FSalt);
    EXPECT_EQ(parts->Payload, QByteArray("abcd"));
    EXPECT_FALSE(OpenConfigImage(FlipByte(image, 30)));
}

TEST_F(ConfigImageTest, StructureRejections) {
    // 60 + 3 = 63 bytes, one short of the 64 that the sixty-four-byte test accepts.
    EXPECT_FALSE(OpenConfigImage(AssembleConfigImage(FSalt, "abc"))) << "63 bytes";
    // "tail" pads the image to 64 bytes, so only the zero length can cause the refusal.
    const QByteArray withZeroLength = AssembleConfigImage(FSalt, QByteArray()) + "tail";
    ASSERT_EQ(withZeroLength.size(), 64);
    EXPECT_FALSE(OpenConfigImage(withZeroLength)) << "length 0";
    const QByteArray image = AssembleConfigImage(FSalt, "abcdefgh");
    EXPECT_FALSE(OpenConfigImage(WithLengthField(image, -8))) << "negative length";
    // 9 is one more than the 8 payload bytes present.
    EXPECT_FALSE(OpenConfigImage(WithLengthField(image, 9))) << "length past the end";
    EXPECT_FALSE(OpenConfigImage(FlipByte(image, 3))) << "magic";
}

TEST_F(ConfigImageTest, BytesAfterThePayloadAreIgnored) {
    const auto parts = OpenConfigImage(AssembleConfigImage(FSalt, "abcd") + "extra");
    ASSERT_TRUE(parts);
    // The payload is cut at the length field, so "extra" is not part of it.
    EXPECT_EQ(parts->Payload, QByteArray("abcd"));
}

class FileFingerprintTest : public SecurityFileTest {};

// A missing file returns a fixed placeholder text instead of throwing.
TEST_F(FileFingerprintTest, MissingFileGivesPlaceholder) {
    EXPECT_EQ(ComputeFileSHA256Hex(WorkPath(QStringLiteral("nada.enc"))),
              QStringLiteral("(Archivo aún no generado)"));
}

// The whole file is hashed and the digest is written as upper-case hex.
TEST_F(FileFingerprintTest, HashesWholeFileInUpperCase) {
    // Expected digests computed with python3's hashlib over the same bytes.
    const QString path = WorkPath(QStringLiteral("f.bin"));
    WriteFileBytes(path, QByteArray());
    EXPECT_EQ(ComputeFileSHA256Hex(path),
              QStringLiteral("E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"));
    // 10000 bytes: two full pieces of 4096 and a partial one.
    QByteArray pattern(10000, '\0');
    // The values cycle through 0 to 250; 251 does not divide 4096, so the pieces do not repeat
    // each other.
    for (qsizetype i = 0; i < pattern.size(); ++i)
        pattern[i] = char(i % 251);
    WriteFileBytes(path, pattern);
    EXPECT_EQ(ComputeFileSHA256Hex(path),
              QStringLiteral("0CD0BF930677960951DDA8588EDCB6B293C0C3B26EF3BA72CDDFF4DDFC6822C7"));
    // 8192 bytes is exactly two full pieces, with no partial piece at the end.
    WriteFileBytes(path, pattern.left(8192));
    EXPECT_EQ(ComputeFileSHA256Hex(path),
              QStringLiteral("25DF2449B2E5A35FEA14E02A7158E283801A1069C9F84631B9A9DACB2F809A7F"));
}

// The path exists but cannot be read as a file, so ESecurityIOError is expected, with a message
// that names the path.
TEST_F(FileFingerprintTest, UnreadableExistingPathRaises) {
    const QString path = WorkPath(QStringLiteral("a-directory"));
    ASSERT_TRUE(QDir().mkpath(path));
    try {
        ComputeFileSHA256Hex(path);
        FAIL() << "no error raised for a path that cannot be read";
    } catch (const ESecurityIOError& error) {
        EXPECT_TRUE(error.Message().contains(path)) << error.what();
    }
}

} // namespace
