#pragma once

// Keeps the part of a page that holds a list grid (the grid itself, or the column around it)
// as wide as the grid's columns need, so that a wide screen shows a list's columns without
// scrolling. It never goes below the designed width while the page has room for it, and it
// always leaves the neighbour beside it (a viewer, an editor, a second list) its minimum.
// The two are the only items of one row layout, or the two sides of a divider, and share its
// width. Beside a divider it only sets where the divider opens: once the user has moved the
// divider, it stays where the user put it.

#include <QObject>
#include <QPointer>

class DataGrid;
class QBoxLayout;
class QSplitter;
class QWidget;

class GridWidth : public QObject {
    Q_OBJECT

public:
    // AColumn is the grid or the panel around it; ANeighbour the part of the page beside it,
    // which keeps at least ANeighbourMinimum pixels (or its own minimum size, if larger);
    // ARow the layout that holds the two.
    GridWidth(DataGrid* AGrid, QBoxLayout* ARow, QWidget* AColumn, int ADesignedWidth,
              QWidget* ANeighbour, int ANeighbourMinimum);
    // AGrid is one side of ADivider, the other side its neighbour.
    GridWidth(DataGrid* AGrid, QSplitter* ADivider, int ADesignedWidth, int ANeighbourMinimum);

    // The width AColumn gets when it and its neighbour share APool pixels.
    int WidthFor(int APool) const;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void Apply();
    void ApplyToDivider();
    void ApplyLater();
    bool HasRoom() const;

    QPointer<DataGrid> FGrid;
    QBoxLayout* FRow = nullptr;
    QPointer<QSplitter> FDivider;
    bool FDividerMovedByUser = false;
    QPointer<QWidget> FColumn;
    QPointer<QWidget> FNeighbour;
    int FDesignedWidth;
    int FNeighbourMinimum;
    bool FApplyPending = false;
};
