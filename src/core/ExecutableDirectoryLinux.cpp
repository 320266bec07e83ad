/*
 * Finds the directory of the running executable from the /proc/self/exe link, with one trailing
 * slash, or empty when the link cannot be read.
 */
#include "ExecutableDirectory.h"

#include <QFile>
#include <QFileInfo>

#include <limits.h>
#include <unistd.h>

QString ExecutableDirectory() {
    char buffer[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return QString();
    const QString directory =
        QFileInfo(QFile::decodeName(QByteArray(buffer, length))).absolutePath();
    return directory.endsWith(u'/') ? directory : directory + u'/';
}
