/*
 * Serves a built ResultSet's cells by walking the length prefixes written by the fetcher. Column
 * names are upper-cased once on construction so lookups compare folded strings. Every accessor
 * goes through FindCell, which returns a null Cell for NULL and for positions outside the result.
 */
#include "ResultSet.h"

#include "CellEncoding.h"
#include "TextRules.h"

#include <cstring>

using namespace clinic::core;

ResultSet::ResultSet(std::vector<ResultColumn> AColumns) : FColumns(std::move(AColumns)) {
    FFoldedNames.reserve(FColumns.size());
    for (const ResultColumn& column : FColumns)
        FFoldedNames.push_back(AsciiUpper(column.Name));
}

ResultSet::~ResultSet() = default;

QStringList ResultSet::ColumnNames() const {
    QStringList names;
    for (const ResultColumn& column : FColumns)
        names << column.Name;
    return names;
}

int ResultSet::ColumnIndex(QStringView AName) const {
    const QString folded = AsciiUpper(AName.toString());
    for (std::size_t i = 0; i < FFoldedNames.size(); ++i)
        if (FFoldedNames[i] == folded)
            return int(i);
    return -1;
}

// Each row is read from its recorded start by stepping over the earlier cells' prefixes and bytes,
// so reaching column n costs n + 1 prefix reads. For example, cells NULL and "ab" are stored as
// prefix 0, then prefix 3 followed by two bytes.
ResultSet::Cell ResultSet::FindCell(int ARow, int AColumn) const {
    if (ARow < 0 || ARow >= RowCount() || AColumn < 0 || AColumn >= ColumnCount())
        return {};
    const RowStart start = FRows[std::size_t(ARow)];
    const char* at = FChunks[start.Chunk].Data.get() + start.Offset;
    for (int column = 0;; ++column) {
        std::uint64_t prefix = 0;
        at = ReadCellPrefix(at, prefix);
        const std::size_t size = prefix == 0 ? 0 : std::size_t(prefix - 1);
        if (column == AColumn)
            return prefix == 0 ? Cell{} : Cell{at, size};
        at += size;
    }
}

bool ResultSet::IsNull(int ARow, int AColumn) const {
    return FindCell(ARow, AColumn).Data == nullptr;
}

qint64 ResultSet::StoredInteger(const Cell& ACell) {
    qint64 value = 0;
    // Copies at most 8 bytes into a zeroed value, so a shorter cell cannot be read past its end.
    std::memcpy(&value, ACell.Data, std::min(ACell.Size, sizeof(value)));
    return value;
}

QString ResultSet::CellText(int ARow, int AColumn) const {
    const Cell cell = FindCell(ARow, AColumn);
    if (!cell.Data)
        return QString();
    const ResultColumn& column = FColumns[std::size_t(AColumn)];
    if (column.Kind == ColumnKind::Integer) {
        const qint64 value = StoredInteger(cell);
        return column.IsUnsigned ? QString::number(quint64(value)) : QString::number(value);
    }
    return QString::fromUtf8(cell.Data, qsizetype(cell.Size));
}

std::optional<qint64> ResultSet::CellInteger(int ARow, int AColumn) const {
    const Cell cell = FindCell(ARow, AColumn);
    // NULL yields 0, not nothing; only a non-NULL text that fails to parse yields nothing.
    if (!cell.Data)
        return 0;
    const ResultColumn& column = FColumns[std::size_t(AColumn)];
    if (column.Kind == ColumnKind::Integer)
        return StoredInteger(cell);
    bool ok = false;
    // Surrounding whitespace is trimmed before parsing, so " 42 " reads as 42, while "4.5" does
    // not parse and yields nothing.
    const qint64 value = QByteArrayView(cell.Data, qsizetype(cell.Size)).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QByteArrayView ResultSet::CellBytes(int ARow, int AColumn) const {
    const Cell cell = FindCell(ARow, AColumn);
    return cell.Data ? QByteArrayView(cell.Data, qsizetype(cell.Size)) : QByteArrayView();
}

// Counts allocated capacity rather than used size, so it includes the unused tail of each chunk
// and of the two index vectors.
qsizetype ResultSet::MemoryBytes() const {
    qsizetype total =
        qsizetype(FRows.capacity() * sizeof(RowStart) + FChunks.capacity() * sizeof(Chunk));
    for (const Chunk& chunk : FChunks)
        total += qsizetype(chunk.Capacity);
    return total;
}
