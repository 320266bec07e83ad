#pragma once

// Fills a result set row by row while a statement's rows are fetched. The caller works out
// a row's exact size first (every cell's length is known once the row is fetched), asks for
// that much room and writes the cells straight into it. Internal to clinic_core.

#include "ResultSet.h"

#include <memory>

class ResultSetBuilder {
public:
    explicit ResultSetBuilder(std::vector<ResultColumn> AColumns);

    // Room for one row of exactly ABytes bytes; valid until the next call.
    char* AppendRow(std::size_t ABytes);
    std::shared_ptr<const ResultSet> Finish();

private:
    void StartChunk(std::size_t AMinimum);

    std::shared_ptr<ResultSet> FSet;
    std::size_t FNextChunkSize;
};
