#pragma once

// The second half of a scan's compressed data, read on another thread while the first half is
// read in order. Nobody knows where an MCU starts in that half, so reading begins at its first
// byte as if one started there, and records where each MCU it reads starts and the DC
// differences of its blocks. Huffman-coded data falls into step with the true reading after
// a few codes: once the in-order reader reaches an MCU start recorded here, every MCU recorded
// from there on is the true one, and the in-order reader takes them instead of reading on.
// Until then nothing recorded here is trusted.

#include "JpegMcuDecoder.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// Aligned to cache lines of its own, like the state the other thread works on beside it.
class alignas(128) JpegSpeculativeHalf {
public:
    // Where to split the data between ABegin and AEnd: near the middle, never inside a
    // stuffed 0xFF 0x00 pair.
    static const std::uint8_t* splitPoint(const std::uint8_t* ABegin, const std::uint8_t* AEnd);

    JpegSpeculativeHalf(const JpegMcuDecoder& AMcus, const std::uint8_t* AScanBegin,
                        const std::uint8_t* ASplit, const std::uint8_t* AEnd);

    // Reads the half; runs on the worker thread, and never throws.
    void read() noexcept;

    // Whether the half could be read at all (a marker in the first half or a lack of memory
    // leaves it unread, and the in-order reader reads on alone).
    bool isRead() const { return FRead; }

    // The MCU of this half that starts at APosition (bits of data from the start of the
    // scan), if one recorded does. Positions asked for must not decrease from call to call.
    std::optional<std::size_t> mcuStartingAt(std::uint64_t APosition);

    std::size_t completedMcus() const { return FCompleted; }
    int difference(std::size_t AMcu, int ABlock) const {
        return FDifferences[AMcu * std::size_t(FMcus.blockCount()) + std::size_t(ABlock)];
    }
    // Whether the data ends after AMcuCount MCUs from AFirstMcu on: what remains before the
    // end-of-image marker is less than a byte.
    bool endsAfter(std::size_t AFirstMcu, std::size_t AMcuCount) const;

private:
    const JpegMcuDecoder& FMcus;
    const std::uint8_t* FScanBegin;
    const std::uint8_t* FSplit;
    const std::uint8_t* FEnd;
    bool FRead = false;
    // Bits of data in the first half: this half's positions start there.
    std::uint64_t FOffset = 0;
    // Where each MCU read starts, in bits from the split, for the first SyncWindow MCUs: the
    // in-order reading falls into step within a few, and one that does not within thousands
    // never will. The last few starts are kept too, for the end of the data.
    static constexpr std::size_t SyncWindow = 4096;
    std::vector<std::uint32_t> FStarts;
    struct RecordedStart {
        std::size_t mcu = SIZE_MAX;
        std::uint32_t position = 0;
    };
    std::array<RecordedStart, 4> FLastStarts{};
    std::optional<std::uint32_t> startOf(std::size_t AMcu) const;
    std::deque<std::int16_t> FDifferences;
    std::size_t FCompleted = 0;
    std::size_t FCursor = 0;
    std::uint64_t FDataLength = 0;
    int FFinalMarker = -1;
};
