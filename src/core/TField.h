#pragma once

// One column of one row of a query's result, read by name through TQuery::FieldByName.
// It holds the result set it came from, so it stays readable after the query moves on or
// closes. A NULL, and any field of an empty result, reads as 0 or as empty text.

#include "ResultSet.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <memory>

class TField {
public:
    TField(std::shared_ptr<const ResultSet> AResult, int ARow, int AColumn);

    QString FieldName() const;
    ColumnKind Kind() const;
    bool IsNull() const;
    // Raises EDatabaseError when the value is no whole number or does not fit 32 bits;
    // decimals are rounded half away from zero.
    qint32 AsInteger() const;
    qint64 AsLargeInt() const;
    QString AsString() const;
    QByteArray AsBytes() const;
    // The date part of a date or date-time value; an invalid date for NULL or a zero date.
    QDate AsDate() const;

private:
    std::shared_ptr<const ResultSet> FResult;
    int FRow;
    int FColumn;
};
