#pragma once

// The user interface is Spanish down to the toolkit's own dialogs, buttons and menus: the
// boxes' "Aceptar", the file dialogs' "Ver en:", the edit boxes' "Seleccionar todo".
// install() makes Spanish (Spain) the program's locale and loads the toolkit's Spanish
// translations; call it once the application object exists (start-up does, and so may a
// test). It gives false when the translations are missing on this machine: the program
// still runs then, with the toolkit's English texts.

namespace SpanishLanguage {

bool install();

} // namespace SpanishLanguage
