/*
 * Paints the combo box itself, so that the selected entry is elided to the width of the edit
 * field. The whole entry goes into the tooltip only while it is cut. TextRoom gives the one width
 * that both the painting and UpdateToolTip measure against. The tooltip is recomputed when the
 * current text, the size, the font or the style changes.
 */
#include "ElidingComboBox.h"

#include <QEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

ElidingComboBox::ElidingComboBox(QWidget* AParent) : QComboBox(AParent) {
    // Not editable, so the text shown is only what paintEvent draws from currentText.
    setEditable(false);
    connect(this, &QComboBox::currentTextChanged, this, &ElidingComboBox::UpdateToolTip);
}

// The style draws the label across the whole edit field, a pixel in from either side.
QRect ElidingComboBox::TextRoom() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
        .adjusted(1, 0, -1, 0);
}

void ElidingComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The frame and arrow are drawn with the whole text in the option; only afterwards is
    // currentText replaced by the elided text, for the label alone.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText =
        fontMetrics().elidedText(option.currentText, elideMode(), TextRoom().width());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ElidingComboBox::resizeEvent(QResizeEvent* AEvent) {
    QComboBox::resizeEvent(AEvent);
    UpdateToolTip();
}

void ElidingComboBox::UpdateToolTip() {
    const QString text = currentText();
    // Measured against the same TextRoom width as the painting, so the tooltip appears exactly
    // when the label is elided.
    const bool cut = fontMetrics().horizontalAdvance(text) > TextRoom().width();
    setToolTip(cut ? text : QString());
}

void ElidingComboBox::changeEvent(QEvent* AEvent) {
    QComboBox::changeEvent(AEvent);
    if (AEvent->type() == QEvent::FontChange || AEvent->type() == QEvent::StyleChange)
        UpdateToolTip();
}
