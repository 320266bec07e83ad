#pragma once

// The table model behind every list grid: one result set shown as it came from the server.
// Columns keep their SELECT order and are titled with the column names or aliases exactly;
// cells show the server's text (dates as yyyy-mm-dd, date-times as yyyy-mm-dd hh:mm:ss),
// NULL as nothing, numbers right-aligned. Nothing is editable.
//
// A column may have a display handler that turns the stored text into the shown text. It is
// asked every time the cell is painted, so a handler that reads a session flag (the privacy
// mode) shows the new text on the next repaint without the statement running again.

#include "ResultSet.h"

#include <QAbstractTableModel>

#include <functional>
#include <map>
#include <memory>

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

    // The row that the row indicator marks; -1 for none.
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
    std::shared_ptr<const ResultSet> FResult;
    std::map<int, TDisplayHandler> FHandlers;
    int FIndicatorRow = -1;
};
