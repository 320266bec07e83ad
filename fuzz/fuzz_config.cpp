// The configuration file on any bytes, and its plaintext form on any bytes. The first byte
// chooses what the rest is:
//   0: a whole file, loaded from disk as the program loads it;
//   1: salt and payload of a correctly signed file, so that the input gets past the MAC
//      to the per-user protection;
//   2: a plaintext, parsed on its own.
// A genuine file around a fuzzed plaintext is left out on purpose: its key stretching takes
// tens of milliseconds and the bytes change nothing in it.

#include "ConfigImage.h"
#include "ConfigText.h"
#include "FuzzInput.h"
#include "uSecurityCrypto.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <stdlib.h>
#include <unistd.h>

namespace {

using namespace clinic::security;

const QString BaseDir = QStringLiteral("/opt/clinic");
QString ConfigHome;
QString FilePath;

void Check(bool ACondition) {
    if (!ACondition)
        std::abort();
}

void WriteFile(const QByteArray& AImage) {
    QFile file(FilePath);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Check(file.write(AImage) == AImage.size());
}

TDBConnectionConfig Load() {
    TDBConnectionConfig config;
    config.Host = QStringLiteral("stale");
    if (!LoadEncryptedConfig(FilePath, config, BaseDir))
        Check(config == CreateDefault(BaseDir));
    return config;
}

void LoadWholeFile(const QByteArray& AImage) {
    if (const auto parts = OpenConfigImage(AImage)) {
        Check(parts->Salt.size() == 16);
        Check(!parts->Payload.isEmpty() && parts->Payload.size() <= AImage.size());
    }
    WriteFile(AImage);
    Load();
}

void LoadSignedFile(const QByteArray& ABytes) {
    const QByteArray salt = ABytes.left(16);
    const QByteArray payload = ABytes.mid(16);
    if (salt.size() < 16 || payload.size() < 4)
        return;
    const QByteArray image = AssembleConfigImage(salt, payload);
    const auto parts = OpenConfigImage(image);
    Check(parts && parts->Salt == salt && parts->Payload == payload);
    WriteFile(image);
    Load();
}

void ParsePlaintext(const QByteArray& APlaintext) {
    // Writing back normalises a record once (blanks trimmed, empty values left out); after
    // that, writing and reading must give the same record.
    const TDBConnectionConfig parsed = ParseConfigPlaintext(APlaintext, BaseDir);
    const TDBConnectionConfig normal = ParseConfigPlaintext(BuildConfigPlaintext(parsed), BaseDir);
    Check(ParseConfigPlaintext(BuildConfigPlaintext(normal), BaseDir) == normal);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A private configuration home, so the per-user key is made here and not in the account
    // of whoever runs the fuzzer.
    char directory[] = "/tmp/clinic-fuzz-config-XXXXXX";
    Check(mkdtemp(directory) != nullptr);
    setenv("XDG_CONFIG_HOME", directory, 1);
    ConfigHome = QString::fromLocal8Bit(directory);
    FilePath = ConfigHome + QStringLiteral("/conexion.dat");
    std::atexit([] { QDir(ConfigHome).removeRecursively(); });
    Check(ProtectWithDPAPI(QByteArray("key")) != QByteArray("key"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    if (ASize == 0)
        return 0;
    const QByteArray rest = clinic::fuzz::Bytes(AData + 1, ASize - 1);
    switch (AData[0] % 3) {
    case 0:
        LoadWholeFile(rest);
        break;
    case 1:
        LoadSignedFile(rest);
        break;
    default:
        ParsePlaintext(rest);
        break;
    }
    return 0;
}
