#pragma once

// A one-line label for texts that may be longer than the room a window can give them (the
// practitioner line of the header, the active patient): when the text does not fit, it is
// drawn with an ellipsis where it is cut and the whole text becomes the label's tooltip.
// text() stays the whole text. Layouts give it the width of its whole text when they can and
// shrink it down to a few characters when they cannot, so it never pushes its neighbours
// aside. Set the text through this class (not through a QLabel pointer) so that the tooltip
// follows it.

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(Qt::TextElideMode elideMode READ elideMode)

public:
    explicit ElidedLabel(const QString& AText = QString(), QWidget* AParent = nullptr);

    Qt::TextElideMode elideMode() const { return Qt::ElideRight; }
    void setText(const QString& AText);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    bool IsCut() const;
    void UpdateToolTip();
};
