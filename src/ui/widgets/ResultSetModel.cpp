/*
 * Shows a ResultSet as a read-only table whose shown order can differ from the statement's. FOrder
 * maps shown rows to result rows and FShownAt is its inverse; both are empty while the statement's
 * order holds. Display text passes through per-column handlers, and the vertical header marks one
 * result row as current. SetResultSet clears the handlers, the order and the mark, so every new
 * result starts without them. sort rebuilds both maps and moves persistent indexes so they follow
 * their records.
 */
#include "ResultSetModel.h"

#include "ResultSetOrder.h"

namespace {

bool IsNumeric(ColumnKind AKind) {
    return AKind == ColumnKind::Integer || AKind == ColumnKind::Decimal;
}

// The current-row mark of the indicator column.
QString IndicatorMark() {
    return QStringLiteral("\u25B6");
}

} // namespace

ResultSetModel::ResultSetModel(QObject* AParent) : QAbstractTableModel(AParent) {}

void ResultSetModel::SetResultSet(std::shared_ptr<const ResultSet> AResult) {
    beginResetModel();
    FResult = std::move(AResult);
    // Handlers are keyed by column number, so they must not carry over to another result's
    // columns.
    FHandlers.clear();
    FOrder.clear();
    FShownAt.clear();
    FIndicatorResultRow = -1;
    endResetModel();
}

int ResultSetModel::ResultRow(int ARow) const {
    // Out of range, or with no sorting, a row maps to itself. Example: FOrder {2,0,1} makes shown
    // row 0 result row 2.
    return FOrder.empty() || ARow < 0 || ARow >= int(FOrder.size()) ? ARow
                                                                    : FOrder[std::size_t(ARow)];
}

int ResultSetModel::ShownRow(int AResultRow) const {
    // The inverse of ResultRow: with FOrder {2,0,1}, FShownAt is {1,2,0}, so result row 2 is shown
    // at row 0.
    return FShownAt.empty() || AResultRow < 0 || AResultRow >= int(FShownAt.size())
               ? AResultRow
               : FShownAt[std::size_t(AResultRow)];
}

// Only the order changes: the views are told the layout changed and the indexes they keep are
// moved to where their records are now shown, so their current row stays on its record and
// no current-row change is reported.
void ResultSetModel::sort(int AColumn, Qt::SortOrder AOrder) {
    if (!FResult)
        return;
    // A column out of range asks for the statement's order back; if that order already holds,
    // nothing is reported.
    const bool statementOrder = AColumn < 0 || AColumn >= FResult->ColumnCount();
    if (statementOrder && FOrder.empty())
        return;
    std::vector<int> order;
    if (!statementOrder)
        order = SortedRows(*FResult, AColumn, AOrder);

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList kept = persistentIndexList();
    std::vector<int> keptRows;
    keptRows.reserve(std::size_t(kept.size()));
    // Each kept index's record is read through the old order, before FOrder is replaced.
    for (const QModelIndex& index : kept)
        keptRows.push_back(ResultRow(index.row()));

    FOrder = std::move(order);
    // Each slot is filled from FOrder's entry that names it; an empty FOrder (statement order)
    // leaves FShownAt empty too.
    FShownAt.assign(FOrder.size(), 0);
    for (std::size_t shown = 0; shown < FOrder.size(); ++shown)
        FShownAt[std::size_t(FOrder[shown])] = int(shown);

    QModelIndexList moved;
    moved.reserve(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i)
        moved << index(ShownRow(keptRows[std::size_t(i)]), kept[i].column());
    changePersistentIndexList(kept, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool ResultSetModel::SetDisplayHandler(QStringView AColumnName, TDisplayHandler AHandler) {
    const int column = FResult ? FResult->ColumnIndex(AColumnName) : -1;
    if (column < 0)
        return false;
    // A second handler for the same column replaces the first; the whole column is reported
    // changed so that views redraw its text.
    FHandlers[column] = std::move(AHandler);
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole});
    return true;
}

void ResultSetModel::SetIndicatorRow(int ARow) {
    // The mark is stored as a result row so that it stays on its record across sorting; ARow -1
    // maps to -1 and clears the mark.
    const int resultRow = ResultRow(ARow);
    if (resultRow == FIndicatorResultRow)
        return;
    const int previous = ShownRow(FIndicatorResultRow);
    FIndicatorResultRow = resultRow;
    // The headers of both the old and the new shown row are refreshed; -1 and rows past the end
    // are skipped.
    for (int row : {previous, ARow}) {
        if (row >= 0 && row < rowCount())
            emit headerDataChanged(Qt::Vertical, row, row);
    }
}

QString ResultSetModel::DisplayText(int ARow, int AColumn) const {
    if (!FResult)
        return QString();
    const QString stored = FResult->CellText(ResultRow(ARow), AColumn);
    const auto handler = FHandlers.find(AColumn);
    return handler == FHandlers.end() ? stored : handler->second(stored);
}

int ResultSetModel::rowCount(const QModelIndex& AParent) const {
    return AParent.isValid() || !FResult ? 0 : FResult->RowCount();
}

int ResultSetModel::columnCount(const QModelIndex& AParent) const {
    return AParent.isValid() || !FResult ? 0 : FResult->ColumnCount();
}

QVariant ResultSetModel::data(const QModelIndex& AIndex, int ARole) const {
    if (!AIndex.isValid() || !FResult)
        return {};
    switch (ARole) {
    case Qt::DisplayRole:
        return DisplayText(AIndex.row(), AIndex.column());
    case Qt::TextAlignmentRole:
        // Integer and decimal columns are right-aligned; every other kind is left-aligned.
        return IsNumeric(FResult->Column(AIndex.column()).Kind)
                   ? int(Qt::AlignRight | Qt::AlignVCenter)
                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ResultSetModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
    if (ARole != Qt::DisplayRole || !FResult)
        return {};
    if (AOrientation == Qt::Horizontal)
        return ASection >= 0 && ASection < FResult->ColumnCount() ? FResult->Column(ASection).Name
                                                                  : QVariant();
    // The vertical header shows only the mark, on the row whose record is the indicator row; every
    // other row is blank.
    return FIndicatorResultRow >= 0 && ResultRow(ASection) == FIndicatorResultRow ? IndicatorMark()
                                                                                  : QString();
}

Qt::ItemFlags ResultSetModel::flags(const QModelIndex& AIndex) const {
    // There is no ItemIsEditable flag, so cells can be selected but never edited in place.
    return AIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
