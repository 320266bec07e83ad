#include "DataGrid.h"

#include "AppFonts.h"
#include "ErrorGuard.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

// Column sizing measures the titles and the first rows only: a list may hold a hundred
// thousand rows, and measuring them all would be felt on every search. A column wider than
// the cap shows its longer cells elided.
constexpr int SizingSampleRows = 200;
constexpr int CellPadding = 8;
constexpr int MinimumColumnWidth = 48;
constexpr int MaximumColumnWidth = 320;
constexpr int RowHeight = 22;
constexpr int IndicatorWidth = 16;

} // namespace

DataGrid::DataGrid(QWidget* AParent) : QTableView(AParent), FModel(new ResultSetModel(this)) {
    setModel(FModel);
    ApplyLook();
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& ACurrent) { OnCurrentRowChanged(ACurrent); });
}

DataGrid::~DataGrid() {
    if (FQuery)
        FQuery->SetAfterOpen({});
}

void DataGrid::ApplyLook() {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setWordWrap(false);
    setFont(AppFonts::windowFont(13));

    QHeaderView* titles = horizontalHeader();
    titles->setFont(AppFonts::windowFont(13, true));
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(true);
    titles->setMinimumSectionSize(24);
    titles->setSectionsClickable(true);
    titles->setSortIndicatorShown(true);
    titles->setSortIndicator(-1, Qt::AscendingOrder);
    // The title row flips its own indicator on a click; the rows follow it.
    connect(titles, &QHeaderView::sortIndicatorChanged, this, &DataGrid::SortRows);
    // A double click on a column's edge measures as many rows as the opening does.
    titles->setResizeContentsPrecision(SizingSampleRows);

    QHeaderView* indicator = verticalHeader();
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setDefaultSectionSize(RowHeight);
    indicator->setMinimumWidth(IndicatorWidth);
    indicator->setDefaultAlignment(Qt::AlignCenter);
    indicator->setHighlightSections(false);

    // The selected row must stay visible while the user works in the editors beside the grid.
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
}

// The open is followed through a direct call, as its first row's handler may raise; closing
// only empties the grid, which runs no handler, so a signal does.
void DataGrid::SetQuery(TQuery* AQuery) {
    if (FQuery)
        FQuery->SetAfterOpen({});
    disconnect(FClosed);
    FQuery = AQuery;
    if (AQuery) {
        AQuery->SetAfterOpen([this] { ShowResult(FQuery->Result()); });
        FClosed = connect(AQuery, &TQuery::AfterClose, this, [this] { Clear(); });
    }
    ShowResult(AQuery ? AQuery->Result() : nullptr);
}

void DataGrid::ShowResult(std::shared_ptr<const ResultSet> AResult) {
    {
        const QScopedValueRollback byCode(FMovingByCode, true);
        FModel->SetResultSet(std::move(AResult));
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        SizeColumns();
    }
    // The new result has no current row yet, so its first row is always a new one.
    if (FModel->rowCount() > 0)
        SetCurrentRow(0);
}

int DataGrid::CurrentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void DataGrid::SetCurrentRow(int ARow) {
    if (ARow < 0 || ARow >= FModel->rowCount())
        return;
    const int column = std::max(0, currentIndex().column());
    {
        const QScopedValueRollback byCode(FMovingByCode, true);
        FMovedByCode = false;
        selectionModel()->setCurrentIndex(FModel->index(ARow, column),
                                          QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
    }
    if (FMovedByCode)
        RunRowChangeHandler();
}

std::optional<TField> DataGrid::CurrentField(QStringView AColumnName) const {
    const std::shared_ptr<const ResultSet>& result = FModel->Result();
    const int row = CurrentRow();
    const int column = result ? result->ColumnIndex(AColumnName) : -1;
    if (row < 0 || column < 0)
        return std::nullopt;
    return TField(result, FModel->ResultRow(row), column);
}

// The current row keeps its record and is scrolled back into sight, where the user left the
// columns.
void DataGrid::SortRows(int AColumn, Qt::SortOrder AOrder) {
    FModel->sort(AColumn, AOrder);
    const int row = CurrentRow();
    if (row >= 0)
        scrollTo(FModel->index(row, std::max(0, columnAt(0))));
}

// Measured through the delegate, as the cells are painted, over the sample of rows whatever
// the grid shows: the view's own measuring goes through every row when it is not on screen.
void DataGrid::SizeColumns() {
    QHeaderView* titles = horizontalHeader();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int rows = std::min(FModel->rowCount(), SizingSampleRows);
    FColumnsWidth = 0;
    for (int column = 0; column < FModel->columnCount(); ++column) {
        int wanted = titles->sectionSizeHint(column);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex cell = FModel->index(row, column);
            wanted = std::max(wanted, itemDelegate()->sizeHint(option, cell).width());
        }
        const int width = std::clamp(wanted + CellPadding, MinimumColumnWidth, MaximumColumnWidth);
        setColumnWidth(column, width);
        FColumnsWidth += width;
    }
    emit ColumnsSized();
}

int DataGrid::ContentWidth() const {
    const QHeaderView* indicator = verticalHeader();
    const int indicatorWidth = std::max(indicator->sizeHint().width(), indicator->minimumWidth());
    const int gridLine = showGrid() ? 1 : 0;
    return FColumnsWidth + gridLine + indicatorWidth + 2 * frameWidth() +
           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void DataGrid::OnCurrentRowChanged(const QModelIndex& ACurrent) {
    const int row = ACurrent.isValid() ? ACurrent.row() : -1;
    FModel->SetIndicatorRow(row);
    if (row < 0)
        return;
    if (FMovingByCode) {
        FMovedByCode = true;
        return;
    }
    ErrorGuard::run(this, [this] { RunRowChangeHandler(); });
}

void DataGrid::RunRowChangeHandler() {
    // A copy: the handler may replace itself while it runs.
    if (const std::function<void()> handler = FRowChangeHandler; handler && FRowChangeHeld == 0)
        handler();
}
