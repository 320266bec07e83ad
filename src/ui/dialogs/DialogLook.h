#pragma once

// The look the two access dialogs share: flat coloured panels, coloured label texts and a
// window placed in the middle of its screen. Colours go into the palette rather than a
// style sheet so that the widget style still draws the controls natively.

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

namespace DialogLook {

// The colours both dialogs paint: the navy header and its pale subtitle, the grey footer,
// the green of a working connection and the red of a failed one.
inline const QColor HeaderColor(QRgb(0x12264C));
inline const QColor FooterColor(QRgb(0xF3F3F3));
inline const QColor SubtitleColor(QRgb(0xD4E0E6));
inline const QColor NoteColor(QRgb(0x525252));
inline const QColor ConnectedColor(QRgb(0x1E7D28));
inline const QColor FailedColor(QRgb(0xFF0000));

// A panel without a bevel that paints AColor behind its children.
QFrame* Panel(QWidget* AParent, const QString& AName, const QColor& AColor);
void SetBackground(QWidget* AWidget, const QColor& AColor);
void SetTextColor(QWidget* AWidget, const QColor& AColor);
// A label named AName in the window face at APixelSize pixels.
QLabel* Label(QWidget* AParent, const QString& AName, const QString& AText, int APixelSize,
              bool ABold = false);
// A password box that shows "*" for every character, whatever the widget style would use.
QLineEdit* PasswordEdit(QWidget* AParent, const QString& AName);
// Places AWindow in the middle of the available area of its screen, or of the parent's.
void CentreOnScreen(QWidget* AWindow);

} // namespace DialogLook
