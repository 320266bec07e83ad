#pragma once

// The table model behind every list grid: one result set shown as it came from the server.
// Columns keep their SELECT order and are titled with the column names or aliases exactly;
// cells show the server's text (dates as yyyy-mm-dd, date-times as yyyy-mm-dd hh:mm:ss),
// NULL as nothing, numbers right-aligned. Nothing is editable.
//
// A column may have a display handler that turns the stored text into the shown text. It is
// asked every time the cell is painted, so a handler that reads a session flag (the privacy
// mode) shows the new text on the next repaint without the statement running again.
//
// The rows can be shown sorted by a column (sort): the model then shows the result's rows in
// another order without touching the result, and rows are told apart in two ways: a row as
// shown (the model's row, what views and indexes use) and the result's row (what a field
// reads). ResultRow turns the one into the other. Indexes that views keep (the current row,
// the selection) move with their rows, so a sort changes no view's current record. A new
// result is shown in the statement's order.

#include "ResultSet.h"

#include <QAbstractTableModel>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Given a cell's stored text (empty for NULL), the text the grid shows for it.
using TDisplayHandler = std::function<QString(const QString& AValue)>;

class ResultSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ResultSetModel(QObject* AParent = nullptr);

    // Shows AResult, or nothing at all for a null pointer (a closed query). The display
    // handlers belonged to the previous result and are dropped with it.
    void SetResultSet(std::shared_ptr<const ResultSet> AResult);
    const std::shared_ptr<const ResultSet>& Result() const { return FResult; }

    // Attaches AHandler to the column named AColumnName (ASCII case ignored). False, and
    // nothing attached, when the result has no such column.
    bool SetDisplayHandler(QStringView AColumnName, TDisplayHandler AHandler);

    // The row shown at ARow: the result's row that it displays.
    int ResultRow(int ARow) const;

    // Shows the rows ordered by column AColumn (see ResultSetOrder.h), or in the statement's
    // order for a column of -1. No statement runs.
    void sort(int AColumn, Qt::SortOrder AOrder = Qt::AscendingOrder) override;

    // The shown row that the row indicator marks; -1 for none. The mark stays on its record
    // when the rows are sorted.
    void SetIndicatorRow(int ARow);

    // The text a cell shows, after its column's display handler.
    QString DisplayText(int ARow, int AColumn) const;

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation,
                        int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

private:
    int ShownRow(int AResultRow) const;

    std::shared_ptr<const ResultSet> FResult;
    std::map<int, TDisplayHandler> FHandlers;
    // Empty while the rows are in the statement's order; otherwise FOrder[shown row] is the
    // result's row and FShownAt[result's row] the row it is shown at.
    std::vector<int> FOrder;
    std::vector<int> FShownAt;
    int FIndicatorResultRow = -1;
};
