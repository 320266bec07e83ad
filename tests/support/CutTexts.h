#pragma once

// Finds the texts a window cannot show whole: a label, button, check box, group-box caption,
// tab caption or grid column title whose text needs more room than its control gives it, or
// whose text is covered by a control stacked above it or clipped by a container. A word-wrapped
// label is measured as wrapped, so it only counts as cut when its lines need more height than
// it has (or one word is wider than it). A control that elides its text (an elideMode
// property other than Qt::ElideNone) is fine as long as its tooltip holds the whole text.
//
// Only controls that are showing are looked at: a test shows each page of a page control in
// turn. The measures are the fonts' own metrics and the widget style's own rectangles, so the
// answer is the same on the offscreen platform as on a screen with the same fonts.

#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// One line per cut text: the control's objectName (or its class and its parent's name), the
// text, and the room it needs against the room it has.
QStringList findCutTexts(const QWidget* ARoot);

} // namespace testsupport
