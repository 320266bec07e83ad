#pragma once

// Reads every row of an executed statement into a compact result set. Integers arrive as
// 64-bit values, everything else as the bytes the server or the client library formats
// (dates, times and decimals as text), so no vendor-specific value structure is involved.
// Internal to clinic_core.

#include "ClientApi.h"
#include "ResultSet.h"

#include <memory>
#include <vector>

namespace clinic::core {

class PreparedStatement;

// How one column is fetched: its description for the result set and its fetch buffer.
struct ColumnPlan {
    ResultColumn Column;
    enum_field_types BufferType = MYSQL_TYPE_STRING;
    unsigned long BufferSize = 0;
    std::size_t BufferOffset = 0;
};

// The fetch buffers of one execution: every column's bytes, length and NULL flag. The
// prepared statement keeps them until its next execution, so the client library never
// holds a pointer into freed memory.
class FetchBuffers {
public:
    explicit FetchBuffers(std::vector<ColumnPlan> APlans);
    FetchBuffers(const FetchBuffers&) = delete;
    FetchBuffers& operator=(const FetchBuffers&) = delete;

    const std::vector<ColumnPlan>& Plans() const { return FPlans; }
    MYSQL_BIND* Binds() { return FBinds.data(); }
    bool IsNull(std::size_t AColumn) const { return FNulls[AColumn] != 0; }
    std::size_t ValueSize(std::size_t AColumn) const;
    // The whole value fitted its buffer.
    bool IsComplete(std::size_t AColumn) const;
    const char* Bytes(std::size_t AColumn) const;

private:
    std::vector<ColumnPlan> FPlans;
    std::vector<qint64> FStorage;
    std::vector<MYSQL_BIND> FBinds;
    std::vector<unsigned long> FLengths;
    std::vector<my_bool> FNulls;
    std::vector<my_bool> FErrors;
};

// Raises EDatabaseError with the client library's text when reading fails.
std::shared_ptr<const ResultSet> FetchAllRows(PreparedStatement& AStatement);

} // namespace clinic::core
