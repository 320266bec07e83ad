/*
 * Tests the account-bound protection behind ProtectWithDPAPI, UnprotectWithDPAPI and
 * CurrentUserProtection. The tests cover the round trip with a fresh nonce, entropy binding, the
 * key file's creation, modes and stability, concurrent first use, tampered blobs, and keys that
 * are unsafe by mode, owner, link or size. On failure ProtectWithDPAPI hands back its input and
 * UnprotectWithDPAPI returns an empty array; the tests check for those results. Each test works
 * under the key path that the fixture's FConfigHome provides.
 */
#include "SecurityTestSupport.h"

#include "UserProtection.h"
#include "uSecurityCrypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using clinic::security::CurrentUserProtection;

namespace {

// The length of 28 is exactly the length of the literal: "Host=db1" is 8, each CRLF is 2 and
// "Password=s3creta" is 16.
const QByteArray Data("Host=db1\r\nPassword=s3creta\r\n", 28);

// lstat reports a symbolic link's own mode, not its target's; the result is 0 when the path is
// missing, and the 07777 mask keeps the permission and special bits.
unsigned FileMode(const QString& APath) {
    struct stat info {};
    if (::lstat(QFile::encodeName(APath).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

bool SetMode(const QString& APath, unsigned AMode) {
    return ::chmod(QFile::encodeName(APath).constData(), AMode) == 0;
}

class UserProtectionTest : public SecurityFileTest {
protected:
    QString KeyPath() const { return FConfigHome.KeyFilePath(); }
    QString KeyDir() const { return QFileInfo(KeyPath()).path(); }
};

TEST_F(UserProtectionTest, RoundTrip) {
    const QByteArray blob = ProtectWithDPAPI(Data);
    ASSERT_NE(blob, Data) << "protection failed and handed its input back";
    // The first 8 bytes, "Host=db1", must not appear in clear anywhere in the blob.
    EXPECT_FALSE(blob.contains(Data.left(8)));
    EXPECT_TRUE(blob.contains("MerolanSaludConfig")) << "the description travels with the blob";
    EXPECT_EQ(UnprotectWithDPAPI(blob), Data);
    EXPECT_NE(ProtectWithDPAPI(Data), blob) << "every protection uses a fresh nonce";
}

TEST_F(UserProtectionTest, EmptyInputGivesEmptyWithoutTouchingTheKey) {
    EXPECT_TRUE(ProtectWithDPAPI(QByteArray()).isEmpty());
    EXPECT_TRUE(UnprotectWithDPAPI(QByteArray()).isEmpty());
    // Empty input returns before any key work, so no key file appears.
    EXPECT_FALSE(QFileInfo::exists(KeyPath()));
}

TEST_F(UserProtectionTest, AnotherEntropyCannotUnprotect) {
    // Protect and Unprotect return an optional; entropy given at protection must be given again,
    // and both another entropy and an empty one give nullopt.
    const auto& protection = CurrentUserProtection();
    const auto blob = protection.Protect(Data, "entropia-A", QStringLiteral("prueba"));
    ASSERT_TRUE(blob);
    EXPECT_FALSE(protection.Unprotect(*blob, "entropia-B"));
    EXPECT_FALSE(protection.Unprotect(*blob, QByteArray()));
    EXPECT_EQ(protection.Unprotect(*blob, "entropia-A"), Data);
}

TEST_F(UserProtectionTest, KeyFileIsCreatedPrivateAndKept) {
    ASSERT_NE(ProtectWithDPAPI(Data), Data);
    // The key file is owner-only read and write, and its directory is owner-only.
    EXPECT_EQ(FileMode(KeyPath()), 0600u);
    EXPECT_EQ(FileMode(KeyDir()), 0700u);
    const QByteArray key = ReadFileBytes(KeyPath());
    EXPECT_EQ(key.size(), 32);
    ASSERT_NE(ProtectWithDPAPI(Data), Data);
    EXPECT_EQ(ReadFileBytes(KeyPath()), key) << "a second use must not replace the key";
}

TEST_F(UserProtectionTest, UnprotectNeverCreatesAKey) {
    QByteArray blob;
    {
        // The blob is made under a separate config home with its own key; once that scope ends,
        // this account has no key, and Unprotect must fail without creating one.
        const ScopedConfigHome otherAccount;
        blob = ProtectWithDPAPI(Data);
    }
    EXPECT_TRUE(UnprotectWithDPAPI(blob).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(KeyPath()));
}

TEST_F(UserProtectionTest, FirstUseRaceEndsWithOneKey) {
    // Eight threads race to make the key. All the blobs must open with the single key that
    // remains, and the directory must hold only that file; QDir::Hidden also lists any leftover
    // dot files.
    constexpr int Threads = 8;
    std::vector<QByteArray> blobs(Threads);
    std::vector<std::thread> workers;
    for (int i = 0; i < Threads; ++i)
        workers.emplace_back([&blobs, i] { blobs[i] = ProtectWithDPAPI(Data); });
    for (std::thread& worker : workers)
        worker.join();
    for (int i = 0; i < Threads; ++i)
        EXPECT_EQ(UnprotectWithDPAPI(blobs[i]), Data) << "blob of thread " << i;
    EXPECT_EQ(QDir(KeyDir()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("user-protection.key")});
}

struct TamperCase {
    const char* Name;
    std::function<QByteArray(QByteArray)> Apply;
};

void PrintTo(const TamperCase& ARow, std::ostream* AOut) {
    *AOut << ARow.Name;
}

// A negative offset counts from the end, so -1 flips a bit of the last byte, which is the tag.
QByteArray Flip(QByteArray ABlob, qsizetype AOffset) {
    const qsizetype offset = AOffset < 0 ? ABlob.size() + AOffset : AOffset;
    ABlob[offset] = char(ABlob[offset] ^ 0x01);
    return ABlob;
}

TamperCase FlipAt(const char* AName, qsizetype AOffset) {
    return TamperCase{AName, [AOffset](QByteArray ABlob) { return Flip(ABlob, AOffset); }};
}

class TamperedBlobTest : public UserProtectionTest,
                         public testing::WithParamInterface<TamperCase> {};

// The offsets follow the layout: magic at 0, version at 4, length at 5, description at 7, nonce at
// 7+18=25 and cipher text at 25+24=49. HeaderOnly keeps 25 bytes, which ends just before the
// nonce.
TEST_P(TamperedBlobTest, IsRefused) {
    const QByteArray blob = ProtectWithDPAPI(Data);
    ASSERT_NE(blob, Data);
    EXPECT_TRUE(UnprotectWithDPAPI(GetParam().Apply(blob)).isEmpty());
}

// Layout: 4 magic, 1 version, 2 description length, 18 description, 24 nonce, cipher text
// and a 16-byte tag.
INSTANTIATE_TEST_SUITE_P(
    Cases, TamperedBlobTest,
    testing::Values(FlipAt("Magic", 0), FlipAt("Version", 4), FlipAt("DescriptionLength", 5),
                    FlipAt("Description", 7), FlipAt("Nonce", 25), FlipAt("CipherText", 49),
                    FlipAt("Tag", -1),
                    TamperCase{"Truncated", [](QByteArray ABlob) { return ABlob.chopped(1); }},
                    TamperCase{"Extended", [](QByteArray ABlob) { return ABlob + '\0'; }},
                    TamperCase{"HeaderOnly", [](QByteArray ABlob) { return ABlob.left(25); }}),
    [](const testing::TestParamInfo<TamperCase>& AInfo) { return std::string(AInfo.param.Name); });

struct UnsafeKeyCase {
    const char* Name;
    // Makes the existing key unsafe; false when this account cannot set the case up.
    std::function<bool(const QString& AKeyPath)> Apply;
};

void PrintTo(const UnsafeKeyCase& ARow, std::ostream* AOut) {
    *AOut << ARow.Name;
}

// Changes only the key file's mode; SetMode reports whether chmod succeeded.
UnsafeKeyCase KeyMode(const char* AName, unsigned AMode) {
    return UnsafeKeyCase{AName, [AMode](const QString& AKey) { return SetMode(AKey, AMode); }};
}

class UnsafeKeyTest : public UserProtectionTest,
                      public testing::WithParamInterface<UnsafeKeyCase> {};

// The key exists before Apply runs, because the first protection creates it; each unsafe case must
// then make both directions fail.
TEST_P(UnsafeKeyTest, IsRefusedForProtectAndUnprotect) {
    const QByteArray blob = ProtectWithDPAPI(Data);
    ASSERT_NE(blob, Data);
    if (!GetParam().Apply(KeyPath()))
        GTEST_SKIP() << "this account cannot set up the case";
    EXPECT_EQ(ProtectWithDPAPI(Data), Data) << "protection must fail and hand back its input";
    EXPECT_TRUE(UnprotectWithDPAPI(blob).isEmpty());
}

// The four modes add group or world read or write bits to the key. The directory case opens the
// key's directory to the group. Ownership moves to uid and gid 65534. The real key is renamed and
// linked back. One extra byte makes the key 33 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnsafeKeyTest,
    testing::Values(
        KeyMode("WorldAndGroupReadable", 0644), KeyMode("GroupReadable", 0640),
        KeyMode("WorldReadable", 0604), KeyMode("GroupWritable", 0620),
        UnsafeKeyCase{"DirectoryGroupWritable",
                      [](const QString& AKey) { return SetMode(QFileInfo(AKey).path(), 0770); }},
        UnsafeKeyCase{"OwnedByAnotherAccount",
                      [](const QString& AKey) {
                          // Only root can give a file to another owner, so other accounts skip
                          // this case.
                          return ::geteuid() == 0 &&
                                 ::chown(QFile::encodeName(AKey).constData(), 65534, 65534) == 0;
                      }},
        UnsafeKeyCase{"SymbolicLink",
                      [](const QString& AKey) {
                          // The key path becomes a symbolic link to the same bytes, so only the
                          // fact that it is a link makes it unsafe.
                          const QString target = AKey + QStringLiteral(".real");
                          return QFile::rename(AKey, target) && QFile::link(target, AKey);
                      }},
        UnsafeKeyCase{"WrongSize",
                      [](const QString& AKey) {
                          QFile key(AKey);
                          return key.open(QIODevice::Append) && key.write("x", 1) == 1;
                      }}),
    [](const testing::TestParamInfo<UnsafeKeyCase>& AInfo) {
        return std::string(AInfo.param.Name);
    });

// A refusal is not remembered: once the mode is back to 0600, the same blob opens again.
TEST_F(UserProtectionTest, KeyWorksAgainOnceMadePrivate) {
    const QByteArray blob = ProtectWithDPAPI(Data);
    ASSERT_TRUE(SetMode(KeyPath(), 0644));
    ASSERT_TRUE(UnprotectWithDPAPI(blob).isEmpty());
    ASSERT_TRUE(SetMode(KeyPath(), 0600));
    EXPECT_EQ(UnprotectWithDPAPI(blob), Data);
}

} // namespace
