#include "ResultSetModel.h"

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
    FHandlers.clear();
    FIndicatorRow = -1;
    endResetModel();
}

bool ResultSetModel::SetDisplayHandler(QStringView AColumnName, TDisplayHandler AHandler) {
    const int column = FResult ? FResult->ColumnIndex(AColumnName) : -1;
    if (column < 0)
        return false;
    FHandlers[column] = std::move(AHandler);
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole});
    return true;
}

void ResultSetModel::SetIndicatorRow(int ARow) {
    if (ARow == FIndicatorRow)
        return;
    const int previous = FIndicatorRow;
    FIndicatorRow = ARow;
    for (int row : {previous, ARow}) {
        if (row >= 0 && row < rowCount())
            emit headerDataChanged(Qt::Vertical, row, row);
    }
}

QString ResultSetModel::DisplayText(int ARow, int AColumn) const {
    if (!FResult)
        return QString();
    const QString stored = FResult->CellText(ARow, AColumn);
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
    return ASection == FIndicatorRow ? IndicatorMark() : QString();
}

Qt::ItemFlags ResultSetModel::flags(const QModelIndex& AIndex) const {
    return AIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
