#pragma once

// Legacy passwords were written in the workstation's ANSI code page, Windows-1252.

#include <QByteArray>
#include <QString>

#include <optional>

namespace clinic::security {

QString DecodeWindows1252(const QByteArray& ABytes);
// The inverse, for tools that write legacy values; empty when a character has no byte.
std::optional<QByteArray> EncodeWindows1252(const QString& AText);

} // namespace clinic::security
