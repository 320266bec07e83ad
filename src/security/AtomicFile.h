#pragma once

// Whole-file replacement that never leaves a half-written file behind. Internal to the unit.

#include <QByteArray>
#include <QString>

namespace clinic::security {

// Creates the missing directories, writes AContents to a temporary file beside APath,
// flushes it to disk and renames it over APath. On failure the previous file is untouched
// and ESecurityIOError is raised.
void WriteFileReplacing(const QString& APath, const QByteArray& AContents);

} // namespace clinic::security
