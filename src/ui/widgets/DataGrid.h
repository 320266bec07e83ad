#pragma once

// The read-only list grid of the main window's tabs. It shows one result set through a
// ResultSetModel with the conventions every list shares: a bold 13-pixel title row, a row
// indicator at the left, columns the user can resize, grid lines, and whole-row selection
// that stays visible when the grid loses the focus. Nothing is edited in place.
//
// A grid bound to a query (SetQuery, the data source of the list) follows it: every Open
// shows the new rows, Close empties the grid.
//
// The current row is the grid's: RowChanged reports every new current row, and once after
// ShowResult when the result has rows (the first row is then current), so a tab's row-change
// handler ("AfterScroll") sees the first row of every new list. An empty result reports
// nothing.
//
// A click on a column title sorts the rows shown by that column (a second click reverses
// the order) without running the statement again: the current record stays current and no
// row change is reported, since none happened. Every new result comes in the statement's
// order, with no column marked as sorted. Rows are the rows as shown; CurrentField reads the
// record shown in the current row.

#include "ResultSetModel.h"
#include "TField.h"
#include "TQuery.h"

#include <QPointer>
#include <QTableView>

#include <optional>

class DataGrid : public QTableView {
    Q_OBJECT

public:
    explicit DataGrid(QWidget* AParent = nullptr);

    // Shows AQuery's rows from now on, and the rows it holds already; null unbinds.
    void SetQuery(TQuery* AQuery);
    TQuery* Query() const { return FQuery; }

    ResultSetModel* Model() const { return FModel; }
    // The result shown, or null when the grid is empty because its query is closed.
    const ResultSet* Result() const { return FModel->Result().get(); }

    // Shows AResult (null: nothing) and makes its first row current.
    void ShowResult(std::shared_ptr<const ResultSet> AResult);
    // Empties the grid, as closing its query does.
    void Clear() { ShowResult(nullptr); }

    bool SetDisplayHandler(QStringView AColumnName, TDisplayHandler AHandler) {
        return FModel->SetDisplayHandler(AColumnName, std::move(AHandler));
    }

    // The current row, -1 when there is none.
    int CurrentRow() const;
    void SetCurrentRow(int ARow);
    // Column AColumnName of the current row, read as a query's fields are; nothing when
    // there is no current row or the result has no such column.
    std::optional<TField> CurrentField(QStringView AColumnName) const;

signals:
    void RowChanged(int ARow);

private:
    void ApplyLook();
    void SortRows(int AColumn, Qt::SortOrder AOrder);
    void SizeColumns();
    void OnCurrentRowChanged(const QModelIndex& ACurrent);

    ResultSetModel* FModel;
    QPointer<TQuery> FQuery;
    QMetaObject::Connection FOpened;
    QMetaObject::Connection FClosed;
};
