/*
 * Reads every row of an executed statement into a ResultSet. FetchAllRows first plans one fetch
 * buffer per column from the result metadata (PlanColumns, PlanColumn, KindOfField) and builds
 * FetchBuffers over a single aligned block. The statement then keeps that block and it is bound
 * with stmt_bind_result. Each fetched row is sized, given room by ResultSetBuilder::AppendRow and
 * filled by StoreRow. Short values are copied from the buffers, and any value longer than its
 * buffer is read again whole with stmt_fetch_column straight into the row.
 */
#include "ResultFetcher.h"

#include "CellEncoding.h"
#include "EDatabaseError.h"
#include "PreparedStatement.h"
#include "ResultSetBuilder.h"

#include <algorithm>
#include <cstring>

namespace clinic::core {

namespace {

// Room per column in the fetch buffers. Longer values are read afterwards straight into the
// result set, so the buffers never need to be as large as the longest text or blob.
constexpr unsigned long SmallestBuffer = 64;
constexpr unsigned long LargestBuffer = 4096;

// The "binary" collation marks byte strings: BLOB, BINARY and VARBINARY columns.
constexpr unsigned int BinaryCharsetNumber = 63;

// Byte-string types split on the charset number: a BLOB column with charset 63 is Blob, and one
// with any other charset is Text. Unlisted types become Other.
ColumnKind KindOfField(const MYSQL_FIELD& AField) {
    const bool binary = AField.charsetnr == BinaryCharsetNumber;
    switch (AField.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return ColumnKind::Integer;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return ColumnKind::Decimal;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return ColumnKind::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return ColumnKind::DateTime;
    case MYSQL_TYPE_TIME:
        return ColumnKind::Time;
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        return binary ? ColumnKind::Blob : ColumnKind::Text;
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
    case MYSQL_TYPE_JSON:
        return ColumnKind::Text;
    case MYSQL_TYPE_GEOMETRY:
        return ColumnKind::Blob;
    default:
        return ColumnKind::Other;
    }
}

// Integer columns of every width fetch as LONGLONG into 8 bytes. Other columns get their declared
// length plus one, kept between 64 and 4096. For example, length 20 gives 64 and length 1020 gives
// 1021.
ColumnPlan PlanColumn(const MYSQL_FIELD& AField) {
    ColumnPlan plan;
    plan.Column.Name = QString::fromUtf8(AField.name, qsizetype(AField.name_length));
    plan.Column.Kind = KindOfField(AField);
    plan.Column.IsUnsigned = (AField.flags & UNSIGNED_FLAG) != 0;
    if (plan.Column.Kind == ColumnKind::Integer) {
        plan.BufferType = MYSQL_TYPE_LONGLONG;
        plan.BufferSize = sizeof(qint64);
    } else {
        plan.BufferType =
            plan.Column.Kind == ColumnKind::Blob ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
        plan.BufferSize =
            std::clamp<unsigned long>(AField.length + 1, SmallestBuffer, LargestBuffer);
    }
    return plan;
}

// Buffer offsets are rounded up to multiples of 8. With an integer then a 1021-byte text, the text
// starts at 8 and the next column at 8 + 1024 = 1032. Metadata is freed only on success, since a
// failure throws first.
std::vector<ColumnPlan> PlanColumns(const ClientApi& AApi, MYSQL_STMT* AHandle) {
    MYSQL_RES* metadata = AApi.stmt_result_metadata(AHandle);
    if (!metadata)
        RaiseStatementError(AApi, AHandle);
    std::vector<ColumnPlan> plans;
    const unsigned int count = AApi.num_fields(metadata);
    std::size_t offset = 0;
    for (unsigned int i = 0; i < count; ++i) {
        plans.push_back(PlanColumn(*AApi.fetch_field_direct(metadata, i)));
        plans.back().BufferOffset = offset;
        // Eight-byte steps keep every integer buffer aligned.
        offset += (plans.back().BufferSize + 7) & ~std::size_t(7);
    }
    AApi.free_result(metadata);
    return plans;
}

// A value longer than its fetch buffer is read again, whole, into its place in the row.
void FetchLongValue(const ClientApi& AApi, MYSQL_STMT* AHandle, const ColumnPlan& APlan,
                    unsigned int AColumn, char* ATarget, std::size_t ASize) {
    // A one-off bind aimed at the row's own bytes, with buffer size exactly the length already
    // reported for the cell.
    MYSQL_BIND bind{};
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool error = 0;
    bind.buffer_type = APlan.BufferType;
    bind.buffer = ATarget;
    bind.buffer_length = static_cast<unsigned long>(ASize);
    bind.length = &length;
    bind.is_null = &isNull;
    bind.error = &error;
    if (AApi.stmt_fetch_column(AHandle, &bind, AColumn, 0) != 0)
        RaiseStatementError(AApi, AHandle);
    // A length other than the one counted into the row's size would leave the row's layout wrong,
    // so it is rejected.
    if (length != ASize)
        throw EDatabaseError(
            QStringLiteral("La biblioteca cliente entregó %1 bytes de un valor de %2 bytes.")
                .arg(length)
                .arg(ASize));
}

// Every cell's length is known once the row is fetched, so the row's room is taken once
// and each value is copied (or read) straight into it.
void StoreRow(const ClientApi& AApi, MYSQL_STMT* AHandle, const FetchBuffers& ABuffers,
              ResultSetBuilder& ABuilder) {
    const std::size_t columns = ABuffers.Plans().size();
    std::size_t rowSize = 0;
    // A NULL cell is counted as one byte. Every other cell takes StoredCellSize of its value size,
    // which must match what WriteCellPrefix plus the copied bytes occupy.
    for (std::size_t i = 0; i < columns; ++i)
        rowSize += ABuffers.IsNull(i) ? 1 : StoredCellSize(ABuffers.ValueSize(i));
    char* at = ABuilder.AppendRow(rowSize);
    for (std::size_t i = 0; i < columns; ++i) {
        if (ABuffers.IsNull(i)) {
            at = WriteCellPrefix(at, 0);
            continue;
        }
        const std::size_t size = ABuffers.ValueSize(i);
        // The prefix is the size plus one, so a prefix of 0 stays free to mark NULL and an empty
        // text is stored as 1.
        at = WriteCellPrefix(at, std::uint64_t(size) + 1);
        // For a MYSQL_TYPE_STRING or MYSQL_TYPE_BLOB column, the library reports the full length
        // even when only part of the value fitted; a fixed 8-byte integer always fits.
        if (ABuffers.IsComplete(i))
            std::memcpy(at, ABuffers.Bytes(i), size);
        else
            FetchLongValue(AApi, AHandle, ABuffers.Plans()[i], unsigned(i), at, size);
        at += size;
    }
}

} // namespace

// Storage is a vector of qint64 so the block starts 8-byte aligned. Its size is the last column's
// end divided by 8, plus one. For columns ending at 72 bytes, that gives 10 elements, or 80 bytes.
FetchBuffers::FetchBuffers(std::vector<ColumnPlan> APlans)
    : FPlans(std::move(APlans)), FBinds(FPlans.size()), FLengths(FPlans.size()),
      FNulls(FPlans.size()), FErrors(FPlans.size()) {
    const std::size_t bytes =
        FPlans.empty() ? 0 : FPlans.back().BufferOffset + FPlans.back().BufferSize;
    FStorage.resize(bytes / sizeof(qint64) + 1);
    for (std::size_t i = 0; i < FPlans.size(); ++i) {
        MYSQL_BIND& bind = FBinds[i];
        bind.buffer_type = FPlans[i].BufferType;
        bind.buffer = reinterpret_cast<char*>(FStorage.data()) + FPlans[i].BufferOffset;
        bind.buffer_length = FPlans[i].BufferSize;
        bind.is_unsigned = FPlans[i].Column.IsUnsigned;
        bind.length = &FLengths[i];
        bind.is_null = &FNulls[i];
        bind.error = &FErrors[i];
    }
}

std::size_t FetchBuffers::ValueSize(std::size_t AColumn) const {
    if (IsNull(AColumn))
        return 0;
    // Integers are always 8 bytes whatever the length field says; a NULL reports 0.
    return FPlans[AColumn].BufferType == MYSQL_TYPE_LONGLONG ? sizeof(qint64) : FLengths[AColumn];
}

bool FetchBuffers::IsComplete(std::size_t AColumn) const {
    return ValueSize(AColumn) <= FBinds[AColumn].buffer_length;
}

const char* FetchBuffers::Bytes(std::size_t AColumn) const {
    return static_cast<const char*>(FBinds[AColumn].buffer);
}

std::shared_ptr<const ResultSet> FetchAllRows(PreparedStatement& AStatement) {
    const ClientApi& api = AStatement.Api();
    MYSQL_STMT* handle = AStatement.Handle();
    FetchBuffers& buffers =
        AStatement.HoldResultBuffers(std::make_unique<FetchBuffers>(PlanColumns(api, handle)));
    // The fetch buffers are owned by the statement before binding, so they outlive every
    // stmt_fetch below.
    if (api.stmt_bind_result(handle, buffers.Binds()) != 0)
        RaiseStatementError(api, handle);
    std::vector<ResultColumn> columns;
    for (const ColumnPlan& plan : buffers.Plans())
        columns.push_back(plan.Column);
    ResultSetBuilder builder(std::move(columns));
    for (;;) {
        const int status = api.stmt_fetch(handle);
        if (status == MYSQL_NO_DATA)
            break;
        // MYSQL_DATA_TRUNCATED is expected for values longer than their buffers, and StoreRow
        // reads those again. Any other nonzero status raises the statement's error.
        if (status != 0 && status != MYSQL_DATA_TRUNCATED)
            RaiseStatementError(api, handle);
        StoreRow(api, handle, buffers, builder);
    }
    return builder.Finish();
}

} // namespace clinic::core
