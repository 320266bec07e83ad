/*
 * Saves XDG_CONFIG_HOME (set or not), points it at the temporary directory, and on destruction
 * restores the saved value or unsets it.
 */
#include "ScopedConfigHome.h"

#include <QFile>

namespace testsupport {

ScopedConfigHome::ScopedConfigHome() {
    if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        FPrevious = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir.path()));
}

ScopedConfigHome::~ScopedConfigHome() {
    if (FPrevious)
        qputenv("XDG_CONFIG_HOME", *FPrevious);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

} // namespace testsupport
