#include "JpegSpeculativeHalf.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr int EndOfImage = 0xD9;

// The bytes of data between ABegin and AEnd once stuffing is taken out: 0xFF, any fill 0xFF
// bytes and the 0x00 after them count as one. Nothing for data holding a marker.
std::optional<std::uint64_t> dataBytesBetween(const std::uint8_t* ABegin,
                                              const std::uint8_t* AEnd) {
    std::uint64_t count = 0;
    const std::uint8_t* from = ABegin;
    while (from < AEnd) {
        const auto* mark =
            static_cast<const std::uint8_t*>(std::memchr(from, 0xFF, std::size_t(AEnd - from)));
        if (mark == nullptr)
            return count + std::uint64_t(AEnd - from);
        count += std::uint64_t(mark - from) + 1;
        const std::uint8_t* after = mark + 1;
        while (after < AEnd && *after == 0xFF)
            ++after;
        if (after >= AEnd || *after != 0x00)
            return std::nullopt;
        from = after + 1;
    }
    return count;
}

} // namespace

const std::uint8_t* JpegSpeculativeHalf::splitPoint(const std::uint8_t* ABegin,
                                                    const std::uint8_t* AEnd) {
    // A little before the middle: after the split the in-order reader still has to take
    // over the second half's MCUs and convert the picture's colours.
    const std::uint8_t* split = ABegin + (AEnd - ABegin) * 9 / 20;
    while (split < AEnd && split > ABegin && split[-1] == 0xFF)
        ++split;
    return split;
}

JpegSpeculativeHalf::JpegSpeculativeHalf(const JpegMcuDecoder& AMcus,
                                         const std::uint8_t* AScanBegin, const std::uint8_t* ASplit,
                                         const std::uint8_t* AEnd)
    : FMcus(AMcus), FScanBegin(AScanBegin), FSplit(ASplit), FEnd(AEnd) {}

void JpegSpeculativeHalf::read() noexcept {
    // Positions are kept in 32 bits: halves past 512 MB are not read ahead.
    if (std::uint64_t(FEnd - FSplit) * 8 >= std::numeric_limits<std::uint32_t>::max())
        return;
    const std::optional<std::uint64_t> offset = dataBytesBetween(FScanBegin, FSplit);
    if (!offset)
        return;
    FOffset = *offset * 8;
    try {
        // Reading out of step can find more MCUs than the picture has, never usefully.
        const auto limit = std::size_t(FMcus.mcuCount());
        FStarts.reserve(std::min(limit / 2 + 2, SyncWindow));
        JpegEntropyReader reader(FSplit, FEnd);
        JpegEntropyReader::Bits bits;
        while (FCompleted < limit) {
            const auto start = std::uint32_t(reader.position(bits));
            if (FStarts.size() < SyncWindow)
                FStarts.push_back(start);
            FLastStarts[FCompleted % FLastStarts.size()] = {FCompleted, start};
            const std::size_t recorded = FDifferences.size();
            const bool decoded = FMcus.decode(reader, bits, [this](int, int ADifference) {
                FDifferences.push_back(std::int16_t(ADifference));
                return true;
            });
            if (!decoded || reader.overran(bits)) {
                FDifferences.resize(recorded);
                break;
            }
            ++FCompleted;
        }
        FDataLength = reader.dataLength();
        FFinalMarker = reader.markerReached();
        FRead = true;
    } catch (const std::bad_alloc&) {
        FRead = false;
    }
}

std::optional<std::size_t> JpegSpeculativeHalf::mcuStartingAt(std::uint64_t APosition) {
    if (!FRead || APosition < FOffset)
        return std::nullopt;
    const std::uint64_t position = APosition - FOffset;
    while (FCursor < FStarts.size() && FStarts[FCursor] < position)
        ++FCursor;
    if (FCursor < FStarts.size() && FStarts[FCursor] == position)
        return FCursor;
    return std::nullopt;
}

std::optional<std::uint32_t> JpegSpeculativeHalf::startOf(std::size_t AMcu) const {
    if (AMcu < FStarts.size())
        return FStarts[AMcu];
    for (const RecordedStart& start : FLastStarts)
        if (start.mcu == AMcu)
            return start.position;
    return std::nullopt;
}

bool JpegSpeculativeHalf::endsAfter(std::size_t AFirstMcu, std::size_t AMcuCount) const {
    const std::size_t next = AFirstMcu + AMcuCount;
    if (!FRead || next > FCompleted || FFinalMarker != EndOfImage)
        return false;
    const std::optional<std::uint32_t> end = startOf(next);
    return end && *end <= FDataLength && FDataLength - *end < 8;
}
