#pragma once

// The program from start to end: the Spanish language, the fonts and busy pointer, the data
// module, the sign-in, and the main window with the event loop. The main window exists only
// after a successful sign-in; giving up the sign-in ends the program without it, and closing
// the main window ends the program.

#include "uDMMain.h"

// Gives the program's exit code. AEnvironment is the data module's (start-up passes the
// defaults; tests aim it at a directory and a clock of their own).
int RunWorkstation(const DataModuleEnvironment& AEnvironment = {});
