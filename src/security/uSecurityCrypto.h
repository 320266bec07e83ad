#pragma once

// The security unit: the connection configuration record and its encrypted file, the
// practitioner password scheme and the display helpers (privacy masks, RTF to text).
// This is the header the rest of the program includes; cryptographic libraries stay
// behind it.

#include "TextRules.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// Connection settings plus the two workstation policies. The members start zeroed so that
// no value is ever indeterminate; CreateDefault is the one source of the default values.
struct TDBConnectionConfig {
    QString Host;
    qint32 Port = 0;
    QString Database;
    QString Username;
    QString Password;
    QString VendorLib;
    qint32 InactivityMinutes = 0;
    bool PrivacyMaskDefault = false;

    bool operator==(const TDBConnectionConfig&) const = default;
};

// An input/output failure of the security unit: the message names the path and the
// operating system's reason.
class ESecurityIOError : public std::runtime_error {
public:
    explicit ESecurityIOError(const QString& AMessage)
        : std::runtime_error(AMessage.toStdString()), FMessage(AMessage) {}

    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

// Configuration record and encrypted configuration file.
TDBConnectionConfig CreateDefault(const QString& ABaseDir);
// Replaces the file atomically; raises ESecurityIOError and leaves any previous file intact.
void SaveEncryptedConfig(const QString& APath, const TDBConnectionConfig& AConfig);
// False (with the defaults in AConfig) for a missing, unreadable or rejected file.
bool LoadEncryptedConfig(const QString& APath, TDBConnectionConfig& AConfig,
                         const QString& ABaseDir);
QByteArray DeriveKeyStream(const QByteArray& ASalt, int ALength);
// Per-user protection: Protect gives its input back when it fails, Unprotect gives empty.
QByteArray ProtectWithDPAPI(const QByteArray& AData);
QByteArray UnprotectWithDPAPI(const QByteArray& AData);
// Raises ESecurityIOError when the file exists but cannot be read.
QString ComputeFileSHA256Hex(const QString& APath);
QString BytesToHex(const QByteArray& ABytes);

// Practitioner password scheme; none of these raises.
QString HashPasswordSHA256(const QString& APassword);
// The salted form for a given salt of 8 hexadecimal digits; HashPasswordSHA256 draws the salt.
QString HashPasswordWithSalt(const QString& ASalt, const QString& APassword);
bool VerifyPassword(const QString& APassword, const QString& AStored);
QString DecodeLegacyPassword(const QString& AStored);
QByteArray HexToBytes(const QString& AHex);

// Display helpers; none of these raises.
QString MaskDNI(const QString& AValue, bool AMask);
QString MaskPhone(const QString& AValue, bool AMask);
QString RtfToPlainText(const QString& AText);
