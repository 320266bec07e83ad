// The compact row store on its own: cells written the way the fetcher writes them read back
// exactly, whatever their size, across block boundaries.
#include "CellEncoding.h"
#include "CoreTestSupport.h"
#include "ResultSetBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <variant>

using namespace clinic::core;

namespace {

using CellValue = std::variant<std::monostate, qint64, QByteArray>;

// Writes one row as the fetcher does: NULL, an eight-byte integer or bytes.
void AppendRow(ResultSetBuilder& ABuilder, const std::vector<CellValue>& ACells) {
    // The first pass sums each cell's stored size. A NULL takes one prefix byte, and any other
    // cell takes StoredCellSize of its payload. AppendRow reserves exactly that sum, so this pass
    // must agree with the writes below.
    std::size_t size = 0;
    for (const CellValue& cell : ACells) {
        if (std::holds_alternative<std::monostate>(cell))
            size += 1;
        else if (std::holds_alternative<qint64>(cell))
            size += StoredCellSize(sizeof(qint64));
        else
            size += StoredCellSize(std::size_t(std::get<QByteArray>(cell).size()));
    }
    // Returns where the row's reserved bytes begin. Each write advances `at` past what it wrote.
    char* at = ABuilder.AppendRow(size);
    for (const CellValue& cell : ACells) {
        if (std::holds_alternative<std::monostate>(cell)) {
            // A prefix of 0 marks NULL. Any other prefix is the payload length plus one, so an
            // empty byte array (prefix 1) stays distinct from NULL, and an integer has prefix 9.
            at = WriteCellPrefix(at, 0);
        } else if (const auto* number = std::get_if<qint64>(&cell)) {
            at = WriteCellPrefix(at, sizeof(qint64) + 1);
            // The integer is copied in host byte order, eight bytes, with no conversion.
            std::memcpy(at, number, sizeof(qint64));
            at += sizeof(qint64);
        } else {
            const QByteArray& bytes = std::get<QByteArray>(cell);
            at = WriteCellPrefix(at, std::uint64_t(bytes.size()) + 1);
            std::memcpy(at, bytes.constData(), std::size_t(bytes.size()));
            at += bytes.size();
        }
    }
}

// The third field is true only for BIG. Its stored -1 then reads back as text
// 18446744073709551615, the 64-bit all-ones value read as unsigned.
std::vector<ResultColumn> Columns() {
    return {{"ID", ColumnKind::Integer, false},
            {"Nombre", ColumnKind::Text, false},
            {"DOC", ColumnKind::Blob, false},
            {"BIG", ColumnKind::Integer, true}};
}

TEST(ResultSet, CellsOfEverySizeReadBackExactly) {
    // Prefix sizes change at 127/128 and 16383/16384 bytes; 3 MB crosses every block size.
    const std::vector<int> sizes{0, 1, 126, 127, 128, 16383, 16384, 70000, 3 * 1024 * 1024};
    ResultSetBuilder builder(Columns());
    for (int size : sizes) {
        // Each byte is (i * 7 + size) & 0xFF, so the pattern shifts with both position and size,
        // and a misplaced or truncated read shows. For size 128, bytes 0 and 1 are 128 and 135.
        QByteArray blob(size, '\0');
        for (int i = 0; i < size; ++i)
            blob[i] = char((i * 7 + size) & 0xFF);
        AppendRow(builder,
                  {qint64(size), QByteArray("fila ") + QByteArray::number(size), blob, qint64(-1)});
    }
    const auto result = builder.Finish();
    ASSERT_EQ(result->RowCount(), int(sizes.size()));
    for (int row = 0; row < result->RowCount(); ++row) {
        const int size = sizes[std::size_t(row)];
        EXPECT_EQ(result->CellInteger(row, 0), size);
        EXPECT_EQ(result->CellText(row, 1), QStringLiteral("fila %1").arg(size));
        const QByteArrayView blob = result->CellBytes(row, 2);
        ASSERT_EQ(blob.size(), size) << "row " << row;
        for (int i = 0; i < size; ++i)
            ASSERT_EQ(quint8(blob[i]), quint8((i * 7 + size) & 0xFF))
                << "row " << row << " byte " << i;
        // BIG holds -1 in every row and must read back as unsigned text.
        EXPECT_EQ(result->CellText(row, 3), QStringLiteral("18446744073709551615"));
    }
}

// An empty QByteArray is stored with prefix 1, so it is not NULL. Rows and columns out of range
// read as NULL, empty text and empty bytes instead of failing.
TEST(ResultSet, NullsEmptyTextsAndMissingCellsAreTold) {
    ResultSetBuilder builder(Columns());
    AppendRow(builder, {std::monostate{}, QByteArray(), std::monostate{}, qint64(0)});
    const auto result = builder.Finish();
    EXPECT_TRUE(result->IsNull(0, 0));
    EXPECT_EQ(result->CellInteger(0, 0), 0);
    EXPECT_EQ(result->CellText(0, 0), QString());
    EXPECT_FALSE(result->IsNull(0, 1)) << "an empty text is not NULL";
    EXPECT_EQ(result->CellText(0, 1), QString());
    EXPECT_TRUE(result->IsNull(0, 2));
    EXPECT_FALSE(result->IsNull(0, 3));
    for (auto [row, column] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 4}}) {
        EXPECT_TRUE(result->IsNull(row, column)) << row << "," << column;
        EXPECT_EQ(result->CellText(row, column), QString());
        EXPECT_TRUE(result->CellBytes(row, column).isEmpty());
    }
}

// A text cell reads as an integer only when the whole text is one. Surrounding blanks are allowed,
// so " -7 " gives -7. A fraction, letters or empty text give nullopt.
TEST(ResultSet, TextReadAsIntegerOnlyWhenWhole) {
    ResultSetBuilder builder({{"T", ColumnKind::Text, false}});
    for (const char* text : {"42", " -7 ", "12.5", "abc", ""})
        AppendRow(builder, {QByteArray(text)});
    const auto result = builder.Finish();
    EXPECT_EQ(result->CellInteger(0, 0), 42);
    EXPECT_EQ(result->CellInteger(1, 0), -7);
    EXPECT_EQ(result->CellInteger(2, 0), std::nullopt);
    EXPECT_EQ(result->CellInteger(3, 0), std::nullopt);
    EXPECT_EQ(result->CellInteger(4, 0), std::nullopt);
}

// Lookup folds only ASCII letters. "Next_Id" finds column 0, but "año" misses "AÑO" because ñ and
// Ñ are not folded, while "aÑo" matches. A prefix such as "next" does not match. Columns exist
// even with no rows.
TEST(ResultSet, ColumnsFoundByNameIgnoringAsciiCaseOnly) {
    ResultSetBuilder builder({{"next_id", ColumnKind::Integer, false},
                              {QString::fromUtf16(u"AÑO"), ColumnKind::Integer, false}});
    const auto result = builder.Finish();
    EXPECT_EQ(result->ColumnNames(), (QStringList{"next_id", QString::fromUtf16(u"AÑO")}));
    EXPECT_EQ(result->ColumnIndex(u"NEXT_ID"), 0);
    EXPECT_EQ(result->ColumnIndex(u"Next_Id"), 0);
    EXPECT_EQ(result->ColumnIndex(u"año"), -1) << "only ASCII letters fold";
    EXPECT_EQ(result->ColumnIndex(u"aÑo"), 1);
    EXPECT_EQ(result->ColumnIndex(u"next"), -1);
    EXPECT_EQ(result->RowCount(), 0);
}

TEST(ResultSet, ManySmallRowsStayCompact) {
    ResultSetBuilder builder(Columns());
    qsizetype textBytes = 0;
    for (int row = 0; row < 50000; ++row) {
        const QByteArray name = "PACIENTE NUMERO " + QByteArray::number(row);
        // Counts the row as text: the row number twice, for ID and BIG, plus the name. For row
        // 49999 that is 5 + 5 + 21 = 31 bytes. The empty blob adds nothing.
        textBytes += 2 * QByteArray::number(row).size() + name.size();
        AppendRow(builder, {qint64(row), name, QByteArray(), qint64(row)});
    }
    const auto result = builder.Finish();
    EXPECT_EQ(result->CellText(49999, 1), QStringLiteral("PACIENTE NUMERO 49999"));
    EXPECT_LT(result->MemoryBytes(), 2 * textBytes)
        << "store " << result->MemoryBytes() << " bytes for " << textBytes << " bytes of text";
}

} // namespace
