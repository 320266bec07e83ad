#include "GridWidth.h"

#include "DataGrid.h"

#include <QBoxLayout>
#include <QEvent>
#include <QSplitter>
#include <QWidget>

#include <algorithm>

GridWidth::GridWidth(DataGrid* AGrid, QBoxLayout* ARow, QWidget* AColumn, int ADesignedWidth,
                     QWidget* ANeighbour, int ANeighbourMinimum)
    : QObject(AColumn), FGrid(AGrid), FRow(ARow), FColumn(AColumn), FNeighbour(ANeighbour),
      FDesignedWidth(ADesignedWidth), FNeighbourMinimum(ANeighbourMinimum) {
    AColumn->setFixedWidth(ADesignedWidth);
    AColumn->installEventFilter(this);
    ANeighbour->installEventFilter(this);
    // New columns come with a new result, while the page's layout is still to be redone.
    connect(AGrid, &DataGrid::ColumnsSized, this, &GridWidth::ApplyLater);
}

GridWidth::GridWidth(DataGrid* AGrid, QSplitter* ADivider, int ADesignedWidth,
                     int ANeighbourMinimum)
    : QObject(AGrid), FGrid(AGrid), FDivider(ADivider), FColumn(AGrid),
      FNeighbour(ADivider->widget(1 - ADivider->indexOf(AGrid))), FDesignedWidth(ADesignedWidth),
      FNeighbourMinimum(ANeighbourMinimum) {
    ADivider->installEventFilter(this);
    // Only the user's dragging moves a divider and reports it; sizes set here do not.
    connect(ADivider, &QSplitter::splitterMoved, this, [this] { FDividerMovedByUser = true; });
    connect(AGrid, &DataGrid::ColumnsSized, this, &GridWidth::ApplyLater);
}

int GridWidth::WidthFor(int APool) const {
    const int neighbourMinimum = std::max(FNeighbourMinimum, FNeighbour->minimumSizeHint().width());
    const int widest = std::max(0, APool - neighbourMinimum);
    const int narrowest = std::min(FDesignedWidth, widest);
    return std::clamp(FGrid->ContentWidth() + (FColumn->width() - FGrid->width()), narrowest,
                      widest);
}

// The pool is the row's width as last laid out, less its margins and the gap between the
// two: it does not depend on the width set here, so one new width settles it. A row whose
// layout is waiting to be redone has no width yet; the event loop redoes it first.
void GridWidth::Apply() {
    if (!FGrid || !FColumn || !FNeighbour || !FColumn->isVisible())
        return;
    if (FDivider) {
        ApplyToDivider();
        return;
    }
    const QRect row = FRow->contentsRect();
    const int pool = row.width() - std::max(0, FRow->spacing());
    if (row.isEmpty() || pool <= 0) {
        ApplyLater();
        return;
    }
    const int width = WidthFor(pool);
    if (width != FColumn->maximumWidth())
        FColumn->setFixedWidth(width);
}

void GridWidth::ApplyToDivider() {
    if (FDividerMovedByUser)
        return;
    const int pool = FDivider->width() - FDivider->handleWidth();
    if (pool <= 0) {
        ApplyLater();
        return;
    }
    const int width = WidthFor(pool);
    const int column = FDivider->indexOf(FColumn);
    QList<int> sizes{pool - width, pool - width};
    sizes[column] = width;
    if (FDivider->sizes() != sizes)
        FDivider->setSizes(sizes);
}

bool GridWidth::HasRoom() const {
    return FDivider ? FDivider->width() > 0 : !FRow->contentsRect().isEmpty();
}

void GridWidth::ApplyLater() {
    if (FApplyPending)
        return;
    FApplyPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FApplyPending = false;
            if (HasRoom())
                Apply();
        },
        Qt::QueuedConnection);
}

bool GridWidth::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AEvent->type() == QEvent::Resize || AEvent->type() == QEvent::Show)
        Apply();
    return QObject::eventFilter(AWatched, AEvent);
}
