#pragma once

// Constants of the configuration file and the password scheme. Internal to the unit.

#include <QByteArray>
#include <QString>

namespace clinic::security {

// The application secret: key material prefix, per-user protection entropy, file MAC key
// and password pepper. Always used as its UTF-8 bytes (plain ASCII, 40 bytes).
inline constexpr char MasterSecret[] = "RTTX_FTRQOLH_XTIG_FRL_MVSDM_1195_IED_T82";

inline QByteArray MasterSecretBytes() {
    return QByteArray(MasterSecret);
}

inline constexpr char ConfigFileMagic[] = "MRLSEC01";
inline constexpr char ProtectionDescription[] = "MerolanSaludConfig";
inline constexpr int KeyDerivationIterations = 2048;

// Layout of the configuration file.
inline constexpr qsizetype MagicSize = 8;
inline constexpr qsizetype SaltOffset = 8;
inline constexpr qsizetype SaltSize = 16;
inline constexpr qsizetype MacOffset = 24;
inline constexpr qsizetype MacSize = 32;
inline constexpr qsizetype LengthOffset = 56;
inline constexpr qsizetype HeaderSize = 60;
// A payload always holds at least a few bytes, so anything shorter is rejected unread.
inline constexpr qsizetype SmallestConfigFile = 64;

// Byte i of the legacy password form is XOR-ed with byte i of this key.
inline constexpr char LegacyPasswordKey[] = "Tz4 Kw9 Rqm2 Xb";
inline constexpr qsizetype LegacyPasswordBytes = 15;

} // namespace clinic::security
