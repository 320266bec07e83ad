#pragma once

// The rows of one opened statement, held compactly: every cell of every row lies in a few
// large blocks of bytes, one after the other, and each row is found by its start. A cell is
// a length prefix and its bytes (texts and numbers as the server formats them, integers as
// eight bytes); no cell has an object or an allocation of its own. A result set never
// changes once built and outlives the statement and the connection that produced it, so a
// grid model may keep a shared pointer to it.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The kind of a column's database type, for aligning and rendering cells.
enum class ColumnKind { Integer, Decimal, Text, Date, DateTime, Time, Blob, Other };

struct ResultColumn {
    QString Name; // the column name or alias exactly as the statement gives it
    ColumnKind Kind = ColumnKind::Other;
    bool IsUnsigned = false;
};

class ResultSet {
public:
    explicit ResultSet(std::vector<ResultColumn> AColumns);
    ~ResultSet();
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    int RowCount() const { return int(FRows.size()); }
    int ColumnCount() const { return int(FColumns.size()); }
    const ResultColumn& Column(int AColumn) const { return FColumns.at(std::size_t(AColumn)); }
    QStringList ColumnNames() const;
    // The column's index, its name matched ignoring ASCII case; -1 when there is none.
    int ColumnIndex(QStringView AName) const;

    // Cells outside the result read as NULL.
    bool IsNull(int ARow, int AColumn) const;
    // NULL reads as empty text; integers in decimal; other values as the server sent them.
    QString CellText(int ARow, int AColumn) const;
    // NULL reads as 0. Integer columns give their value; other columns their text read as
    // a whole number, or nothing when it is not one.
    std::optional<qint64> CellInteger(int ARow, int AColumn) const;
    // The cell's bytes, valid while the result set lives (an integer's are its eight bytes).
    QByteArrayView CellBytes(int ARow, int AColumn) const;

    // Bytes held by the rows and their index.
    qsizetype MemoryBytes() const;

private:
    friend class ResultSetBuilder;

    struct Chunk {
        std::unique_ptr<char[]> Data;
        std::size_t Size = 0;
        std::size_t Capacity = 0;
    };
    struct RowStart {
        quint32 Chunk;
        quint32 Offset;
    };
    struct Cell {
        const char* Data = nullptr; // nullptr for NULL
        std::size_t Size = 0;
    };

    Cell FindCell(int ARow, int AColumn) const;
    static qint64 StoredInteger(const Cell& ACell);

    std::vector<ResultColumn> FColumns;
    std::vector<QString> FFoldedNames;
    std::vector<Chunk> FChunks;
    std::vector<RowStart> FRows;
};
