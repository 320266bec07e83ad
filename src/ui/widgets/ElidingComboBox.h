#pragma once

// A selection-only drop-down list for entries that may be longer than the box: the box shows
// the selected entry with an ellipsis where it is cut and keeps the whole entry in its
// tooltip. The open list is as wide as its longest entry already (the toolkit widens it).

#include <QComboBox>

class ElidingComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(Qt::TextElideMode elideMode READ elideMode)

public:
    explicit ElidingComboBox(QWidget* AParent = nullptr);

    Qt::TextElideMode elideMode() const { return Qt::ElideRight; }

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    QRect TextRoom() const;
    void UpdateToolTip();
};
