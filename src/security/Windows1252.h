#pragma once

// Legacy passwords were written in the workstation's ANSI code page, Windows-1252.

#include <QByteArray>
#include <QString>

namespace clinic::security {

QString DecodeWindows1252(const QByteArray& ABytes);

} // namespace clinic::security
