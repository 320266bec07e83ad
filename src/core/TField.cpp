/*
 * Gives typed access to one cell of a shared ResultSet, named by row and column. Holding the
 * shared pointer keeps the cell valid after the statement and connection are gone. The conversions
 * build on the result set's CellInteger, CellText and CellBytes.
 */
#include "TField.h"

#include "EDatabaseError.h"

#include <cmath>
#include <limits>

TField::TField(std::shared_ptr<const ResultSet> AResult, int ARow, int AColumn)
    : FResult(std::move(AResult)), FRow(ARow), FColumn(AColumn) {}

QString TField::FieldName() const {
    return FResult->Column(FColumn).Name;
}

ColumnKind TField::Kind() const {
    return FResult->Column(FColumn).Kind;
}

bool TField::IsNull() const {
    return FResult->IsNull(FRow, FColumn);
}

// Whole numbers come straight from CellInteger. Only a Decimal column whose text parses as a
// finite double below 9.2e18 in magnitude is rounded, half away from zero, so "12.5" gives 13. Any
// other text is an error.
qint64 TField::AsLargeInt() const {
    if (const std::optional<qint64> value = FResult->CellInteger(FRow, FColumn))
        return *value;
    bool ok = false;
    const double number = AsString().trimmed().toDouble(&ok);
    if (Kind() == ColumnKind::Decimal && ok && std::isfinite(number) && std::fabs(number) < 9.2e18)
        return std::llround(number);
    throw EDatabaseError(QStringLiteral("El valor \"%1\" del campo %2 no es un número entero.")
                             .arg(AsString(), FieldName()));
}

// Range is checked on the 64-bit value, so 3000000000 is rejected instead of wrapping.
qint32 TField::AsInteger() const {
    const qint64 value = AsLargeInt();
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw EDatabaseError(
            QStringLiteral("El valor %1 del campo %2 no cabe en un entero de 32 bits.")
                .arg(value)
                .arg(FieldName()));
    return qint32(value);
}

QString TField::AsString() const {
    return FResult->CellText(FRow, FColumn);
}

QByteArray TField::AsBytes() const {
    // Integers are stored as binary numbers; their bytes are their decimal text.
    if (Kind() == ColumnKind::Integer)
        return IsNull() ? QByteArray() : AsString().toUtf8();
    return FResult->CellBytes(FRow, FColumn).toByteArray();
}

QDate TField::AsDate() const {
    // Only the first ten characters are parsed, so a datetime's text gives its date part. NULL or
    // unparsable text gives an invalid QDate.
    return QDate::fromString(AsString().left(10), Qt::ISODate);
}
