#include "ResultSetBuilder.h"

#include <algorithm>
#include <cstring>

namespace {

// Blocks start small so a one-row result costs little, and double up to a size where the
// space left over at the end of a block stays a small share of a big result.
constexpr std::size_t FirstChunkSize = 16 * 1024;
constexpr std::size_t LargestChunkSize = 1024 * 1024;
// The last block is cut to its used size when it wastes more than this.
constexpr std::size_t TrimThreshold = 4 * 1024;

} // namespace

ResultSetBuilder::ResultSetBuilder(std::vector<ResultColumn> AColumns)
    : FSet(std::make_shared<ResultSet>(std::move(AColumns))), FNextChunkSize(FirstChunkSize) {}

void ResultSetBuilder::StartChunk(std::size_t AMinimum) {
    const std::size_t capacity = std::max(AMinimum, FNextChunkSize);
    FNextChunkSize = std::min(FNextChunkSize * 2, LargestChunkSize);
    ResultSet::Chunk chunk;
    chunk.Data = std::make_unique_for_overwrite<char[]>(capacity);
    chunk.Capacity = capacity;
    FSet->FChunks.push_back(std::move(chunk));
}

char* ResultSetBuilder::AppendRow(std::size_t ABytes) {
    if (FSet->FChunks.empty() || FSet->FChunks.back().Capacity - FSet->FChunks.back().Size < ABytes)
        StartChunk(ABytes);
    ResultSet::Chunk& chunk = FSet->FChunks.back();
    FSet->FRows.push_back({quint32(FSet->FChunks.size() - 1), quint32(chunk.Size)});
    char* place = chunk.Data.get() + chunk.Size;
    chunk.Size += ABytes;
    return place;
}

std::shared_ptr<const ResultSet> ResultSetBuilder::Finish() {
    if (!FSet->FChunks.empty()) {
        ResultSet::Chunk& last = FSet->FChunks.back();
        if (last.Capacity - last.Size > TrimThreshold) {
            auto trimmed =
                std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(last.Size, 1));
            std::memcpy(trimmed.get(), last.Data.get(), last.Size);
            last.Data = std::move(trimmed);
            last.Capacity = std::max<std::size_t>(last.Size, 1);
        }
    }
    FSet->FRows.shrink_to_fit();
    FSet->FChunks.shrink_to_fit();
    return std::move(FSet);
}
