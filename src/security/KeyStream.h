#pragma once

// The XOR layer of the configuration file. Internal to the unit.

#include <QByteArray>

namespace clinic::security {

// AData XOR DeriveKeyStream(ASalt, size of AData); applying it twice gives AData back.
QByteArray ApplyKeyStream(const QByteArray& AData, const QByteArray& ASalt);

} // namespace clinic::security
