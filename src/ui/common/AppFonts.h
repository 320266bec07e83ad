#pragma once

// The windows are designed in "Segoe UI" (and "Consolas" for two read-only fields), with
// character heights given in pixels. Where those families are missing the toolkit would pick
// a wider face on its own and labels would overflow their designed widths, so install()
// names close, free substitutes with full Spanish coverage. Call it once at start-up, after
// the application object exists; GUI tests call it too.

#include <QFont>
#include <QString>

namespace AppFonts {

QString windowFamily(); // "Segoe UI"
QString fixedFamily();  // "Consolas"

void install();

// A font of AFamily whose characters are APixelSize pixels high.
QFont pixelFont(const QString& AFamily, int APixelSize, bool ABold = false);
QFont windowFont(int APixelSize, bool ABold = false);
QFont fixedFont(int APixelSize);

} // namespace AppFonts
