#pragma once

// The read-only list grid of the main window's tabs. It shows one result set through a
// ResultSetModel with the conventions every list shares: a bold 13-pixel title row, a row
// indicator at the left, columns the user can resize, grid lines, and whole-row selection
// that stays visible when the grid loses the focus. Nothing is edited in place. Each new
// result opens with its columns as wide as their titles and their contents need, up to a cap,
// measured over the first rows only, so that a list of any length opens at once.
//
// A grid bound to a query (SetQuery, the data source of the list) follows it: every Open
// shows the new rows, Close empties the grid.
//
// The current row is the grid's, and the tab's row-change handler ("AfterScroll") runs for
// every new current row, and once after ShowResult when the result has rows (the first row is
// then current), so it sees the first row of every new list; an empty result runs nothing.
// Who moved the row decides how an error of the handler travels:
// - our code (an Open that yields rows, SetCurrentRow): the handler is called directly, after
//   the toolkit has moved the row, and its error goes on to the caller, so it ends the action
//   that opened the list (a loader, a button) at that point;
// - the user (mouse, keyboard): moving is an action of its own, the handler is its outermost
//   handler and runs through the error guard (an error box, and the program goes on).
// The toolkit's own code never sees the error either way.
//
// A click on a column title sorts the rows shown by that column (a second click reverses
// the order) without running the statement again: the current record stays current and no
// row-change handler runs, since no row change happened. Every new result comes in the
// statement's order, with no column marked as sorted. Rows are the rows as shown;
// CurrentField reads the record shown in the current row.

#include "ResultSetModel.h"
#include "TField.h"
#include "TQuery.h"

#include <QPointer>
#include <QTableView>

#include <functional>
#include <optional>

class DataGrid : public QTableView {
    Q_OBJECT

public:
    explicit DataGrid(QWidget* AParent = nullptr);
    ~DataGrid() override;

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

    // The tab's row-change handler; it reads the new row through CurrentField.
    void SetRowChangeHandler(std::function<void()> AHandler) {
        FRowChangeHandler = std::move(AHandler);
    }

    // While one lives, the rows that our code makes current do not run the row-change
    // handler: a loader that has more to do to the list first (display handlers) runs it
    // itself afterwards.
    class HeldRowChange {
    public:
        explicit HeldRowChange(DataGrid* AGrid) : FGrid(AGrid) { ++FGrid->FRowChangeHeld; }
        ~HeldRowChange() {
            if (FGrid)
                --FGrid->FRowChangeHeld;
        }
        HeldRowChange(const HeldRowChange&) = delete;
        HeldRowChange& operator=(const HeldRowChange&) = delete;

    private:
        QPointer<DataGrid> FGrid;
    };

    // The current row, -1 when there is none.
    int CurrentRow() const;
    // Makes ARow current by code: a new current row runs the row-change handler directly.
    void SetCurrentRow(int ARow);
    // Column AColumnName of the current row, read as a query's fields are; nothing when
    // there is no current row or the result has no such column.
    std::optional<TField> CurrentField(QStringView AColumnName) const;

    // The width that shows every column as sized to its contents, with the row indicator,
    // the frame and room for the vertical scroll bar.
    int ContentWidth() const;

signals:
    // The columns were sized anew for a new result.
    void ColumnsSized();

private:
    void ApplyLook();
    void SortRows(int AColumn, Qt::SortOrder AOrder);
    void SizeColumns();
    void OnCurrentRowChanged(const QModelIndex& ACurrent);
    void RunRowChangeHandler();

    ResultSetModel* FModel;
    QPointer<TQuery> FQuery;
    QMetaObject::Connection FClosed;
    std::function<void()> FRowChangeHandler;
    int FRowChangeHeld = 0;
    // Set while our code moves the current row; the toolkit's report of the move is then
    // only noted, and the handler runs once the toolkit has returned.
    bool FMovingByCode = false;
    bool FMovedByCode = false;
    int FColumnsWidth = 0;
};
