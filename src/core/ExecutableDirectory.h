#pragma once

#include <QString>

// The directory of the running executable with a trailing '/'; found from the operating
// system, so it works before (and without) a QCoreApplication. Empty when it cannot be
// found.
QString ExecutableDirectory();
