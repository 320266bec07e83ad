#pragma once

// The plaintext form of TDBConnectionConfig: "Key=value" lines ended by CR LF, UTF-8.
// Internal to the unit.

#include "uSecurityCrypto.h"

#include <QByteArray>
#include <QString>

namespace clinic::security {

QByteArray BuildConfigPlaintext(const TDBConnectionConfig& AConfig);
// Starts from CreateDefault(ABaseDir) and takes from APlaintext what each key's rule allows.
TDBConnectionConfig ParseConfigPlaintext(const QByteArray& APlaintext, const QString& ABaseDir);

} // namespace clinic::security
