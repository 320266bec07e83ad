#include "JpegHuffmanTable.h"

#include <algorithm>
#include <numeric>

bool JpegHuffmanTable::build(std::span<const std::uint8_t, 16> ACounts,
                             std::span<const std::uint8_t> ASymbols, bool AIsDc) {
    FDefined = false;
    const int total = std::accumulate(ACounts.begin(), ACounts.end(), 0);
    if (total > 256 || std::size_t(total) > ASymbols.size())
        return false;
    if (AIsDc)
        for (int i = 0; i < total; ++i)
            if (ASymbols[i] > 15)
                return false;

    FLookup.fill(0);
    FSymbols.fill(0);
    std::copy_n(ASymbols.begin(), total, FSymbols.begin());
    std::int32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = ACounts[length - 1];
        FMaxCode[length] = count == 0 ? -1 : code + count - 1;
        FValueOffset[length] = index - code;
        for (int i = 0; i < count; ++i, ++code, ++index) {
            // A code made only of one bits is not allowed, so the codes of each length must
            // stay below the all-ones value of that length. Checked before the code is used:
            // a table with more codes than a length holds would otherwise write past the
            // lookup table.
            if (code + 1 >= (std::int32_t(1) << length))
                return false;
            if (length > LookupBits)
                continue;
            const int symbol = ASymbols[index];
            const std::uint16_t entry = AIsDc ? std::uint16_t(length | symbol << 5)
                                              : std::uint16_t(acSkipEntry(length, symbol));
            const int spread = 1 << (LookupBits - length);
            std::fill_n(FLookup.begin() + (code << (LookupBits - length)), spread, entry);
        }
        code <<= 1;
    }
    if (!AIsDc)
        for (unsigned window = 0; window < FRuns.size(); ++window)
            FRuns[window] = runOf(window);
    FDefined = true;
    return true;
}

// The code at the top of the ABits low bits of AWindow, found the canonical way: the first
// length whose largest code is not below the bits read so far.
JpegHuffmanTable::Long JpegHuffmanTable::codeWithin(unsigned AWindow, int ABits) const {
    for (int length = 1; length <= ABits; ++length) {
        const auto code = std::int32_t(AWindow >> (ABits - length) & ((1u << length) - 1));
        if (code <= FMaxCode[length])
            return {length, FSymbols[std::uint8_t(code + FValueOffset[length])]};
    }
    return {0, 0};
}

std::uint16_t JpegHuffmanTable::runOf(unsigned AWindow) const {
    int used = 0, advance = 0, codes = 0;
    bool ends = false;
    while (used < RunBits && !ends) {
        const Long code = codeWithin(AWindow, RunBits - used);
        if (code.length == 0)
            break;
        const unsigned skip = acSkipEntry(code.length, code.symbol);
        ends = (skip & EndOfBlock) != 0;
        const int step = int(skip >> AdvanceShift & AdvanceMask);
        // Runs longer than a block are of no use and would not fit the entry.
        if (!ends && advance + step > 63)
            break;
        used += int(skip & SkipMask);
        advance += ends ? 0 : step;
        ++codes;
    }
    return codes == 0 ? 0 : std::uint16_t(used | (ends ? 32 : 0) | (64 - advance) << 6);
}

JpegHuffmanTable::Long JpegHuffmanTable::longCode(std::uint64_t ABits) const {
    for (int length = LookupBits + 1; length <= 16; ++length) {
        const auto code = std::int32_t(ABits >> (64 - length));
        if (code <= FMaxCode[length])
            return {length, FSymbols[std::uint8_t(code + FValueOffset[length])]};
    }
    return {0, 0};
}

unsigned JpegHuffmanTable::acSkipEntry(int ALength, int ASymbol) {
    const int run = ASymbol >> 4;
    const int size = ASymbol & 15;
    const unsigned skip = unsigned(ALength + size);
    if (size != 0)
        return skip | unsigned(run + 1) << AdvanceShift;
    // Sixteen zeros in a row; any other symbol without a value ends the block.
    if (run == 15)
        return skip | 16u << AdvanceShift;
    return skip | EndOfBlock;
}

void JpegBlockStartTable::build(const JpegHuffmanTable& ADc, const JpegHuffmanTable& AAc) {
    FEntries.resize(std::size_t(1) << Bits);
    for (unsigned window = 0; window < FEntries.size(); ++window)
        FEntries[window] = entryOf(ADc, AAc, window);
}

// Follows the general decoder's reading of a block exactly: an AC value at position k moves
// on by its run plus one, sixteen zeros by 16, and the block ends at an end-of-block code or
// once the position reaches 64, whatever bits follow.
std::uint32_t JpegBlockStartTable::entryOf(const JpegHuffmanTable& ADc, const JpegHuffmanTable& AAc,
                                           unsigned AWindow) {
    const JpegHuffmanTable::Code dc = ADc.codeWithin(AWindow, Bits);
    if (dc.length == 0)
        return 0;
    const int differenceEnd = dc.length + dc.symbol;
    int used = differenceEnd;
    int index = 1;
    bool ends = false;
    while (used < Bits && !ends) {
        const JpegHuffmanTable::Code ac = AAc.codeWithin(AWindow, Bits - used);
        if (ac.length == 0)
            break;
        const int run = ac.symbol >> 4, size = ac.symbol & 15;
        used += ac.length + size;
        if (size == 0 && run != 15)
            ends = true;
        else
            index += size == 0 ? 16 : run + 1;
        ends = ends || index >= 64;
    }
    return std::uint32_t(differenceEnd) | std::uint32_t(dc.symbol) << 5 | std::uint32_t(used) << 9 |
           std::uint32_t(ends) << 14 | std::uint32_t(index) << 15;
}
