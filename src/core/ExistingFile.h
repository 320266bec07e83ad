#pragma once

#include <QFileInfo>
#include <QString>

// "A file exists there": a path naming anything but a directory.
inline bool ExistingFile(const QString& APath) {
    const QFileInfo info(APath);
    return !APath.isEmpty() && info.exists() && !info.isDir();
}
