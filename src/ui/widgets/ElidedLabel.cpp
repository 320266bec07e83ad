/*
 * Draws the label's text itself rather than through QLabel. Each paint elides the whole text to
 * the room inside the contents rectangle less the margins. The tooltip is recomputed whenever that
 * room or the text can change: setText, a resize, or a font or style change. IsCut and paintEvent
 * measure the same room, so the tooltip is set when the drawing cuts the text.
 */
#include "ElidedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(const QString& AText, QWidget* AParent) : QLabel(AText, AParent) {
    // Plain text, so that horizontalAdvance and elidedText measure the characters as they are
    // drawn; no wrapping, since the text is cut on one line.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void ElidedLabel::setText(const QString& AText) {
    QLabel::setText(AText);
    UpdateToolTip();
}

// Wide enough for an ellipsis and a few characters; the rest is the layout's to give.
QSize ElidedLabel::minimumSizeHint() const {
    // Example: a hint of 400 pixels, "Wwww…" measuring 40 and a margin of 2 give 44; a shorter
    // text keeps its own smaller hint.
    const QSize hint = QLabel::minimumSizeHint();
    const int fewCharacters = fontMetrics().horizontalAdvance(QStringLiteral("Wwww\u2026"));
    return {std::min(hint.width(), fewCharacters + 2 * margin()), hint.height()};
}

bool ElidedLabel::IsCut() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width() - 2 * margin();
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    // QLabel::paintEvent is not called, so the whole text is never drawn beneath the elided one.
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), elideMode(), room.width());
    style()->drawItemText(&painter, room,
                          int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shown, foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* AEvent) {
    QLabel::resizeEvent(AEvent);
    UpdateToolTip();
}

void ElidedLabel::changeEvent(QEvent* AEvent) {
    QLabel::changeEvent(AEvent);
    if (AEvent->type() == QEvent::FontChange || AEvent->type() == QEvent::StyleChange)
        UpdateToolTip();
}

void ElidedLabel::UpdateToolTip() {
    setToolTip(IsCut() ? text() : QString());
}
