// Runs the per-user protection for the account it is started under, so the tests can try
// a blob from one account under another.
//   protect_tool protect|unprotect INPUT OUTPUT
// Exit 0: OUTPUT written. Exit 1: the operation failed. Exit 2: bad use or file error.

#include "uSecurityCrypto.h"

#include <QByteArray>
#include <QFile>

#include <cstring>

namespace {

bool ReadFile(const char* APath, QByteArray& AContents) {
    QFile file(QFile::decodeName(APath));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    AContents = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool WriteFile(const char* APath, const QByteArray& AContents) {
    QFile file(QFile::decodeName(APath));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(AContents) == AContents.size();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4)
        return 2;
    const bool protect = std::strcmp(argv[1], "protect") == 0;
    if (!protect && std::strcmp(argv[1], "unprotect") != 0)
        return 2;
    QByteArray input;
    if (!ReadFile(argv[2], input) || input.isEmpty())
        return 2;
    // Protection that fails hands its input back; unprotection that fails gives nothing.
    const QByteArray output = protect ? ProtectWithDPAPI(input) : UnprotectWithDPAPI(input);
    if (output.isEmpty() || (protect && output == input))
        return 1;
    return WriteFile(argv[3], output) ? 0 : 2;
}
