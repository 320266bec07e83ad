#pragma once

// Reads the MCUs (minimum coded units) of a baseline scan for a picture shown at an eighth of
// its size: of each block only the DC difference is worked out; the other 63 coefficients are
// passed over by their codes, without reading their values.

#include "JpegBaselineStream.h"
#include "JpegEntropyReader.h"

#include <array>
#include <cstdint>

// One block of an MCU: its tables, its quantiser, and where its value goes in the picture
// (relative to the MCU's corner, and over how many pixels each way).
struct JpegBlockPlan {
    const JpegHuffmanTable* dcTable = nullptr;
    const JpegHuffmanTable* acTable = nullptr;
    const JpegBlockStartTable* startTable = nullptr;
    int component = 0;
    int quantiser = 0;
    int left = 0, top = 0;
    int spanX = 1, spanY = 1;
};

class JpegMcuDecoder {
public:
    explicit JpegMcuDecoder(const JpegBaselineStream& AStream);
    // The blocks point into the object's own tables.
    JpegMcuDecoder(const JpegMcuDecoder&) = delete;
    JpegMcuDecoder& operator=(const JpegMcuDecoder&) = delete;

    int mcusAcross() const { return FMcusAcross; }
    std::int64_t mcuCount() const { return std::int64_t(FMcusAcross) * FMcusDown; }
    // An MCU's size in the picture decoded at an eighth.
    int mcuWidth() const { return FMcuWidth; }
    int mcuHeight() const { return FMcuHeight; }
    int blockCount() const { return FBlockCount; }
    const JpegBlockPlan& block(int AIndex) const { return FBlocks[AIndex]; }

    // Reads one MCU at the reader's position, calling AOnBlock(block index, DC difference)
    // for each of its blocks; AOnBlock returns false to stop. Returns false on a code the
    // tables do not have, or when AOnBlock stopped.
    template <typename OnBlock>
    bool decode(JpegEntropyReader& AReader, JpegEntropyReader::Bits& ABits,
                OnBlock&& AOnBlock) const {
        // The bits read ahead stay in two local variables while the MCU is read, so that the
        // compiler keeps them in registers.
        std::uint64_t word = ABits.word;
        int count = ABits.count;
        const auto fill = [&] {
            const JpegEntropyReader::Bits bits = AReader.filled({word, count});
            word = bits.word;
            count = bits.count;
        };
        const auto skip = [&](int ABitCount) {
            word <<= ABitCount;
            count -= ABitCount;
        };
        for (int b = 0; b < FBlockCount; ++b) {
            fill();
            int difference = 0;
            int first = 1;
            bool ended = false;
            if (const std::uint32_t start = FBlocks[b].startTable->entry(word)) {
                using Start = JpegBlockStartTable;
                const int size = Start::differenceSize(start);
                // Computed whether or not the size is 0, which spares a branch the processor
                // could not foresee.
                difference = extendDifference(
                    std::uint32_t(word >> (64 - Start::differenceEnd(start))) & ((1u << size) - 1),
                    size);
                skip(Start::skip(start));
                ended = Start::ends(start);
                first = Start::nextIndex(start);
            } else {
                const JpegHuffmanTable::DcCode code = FBlocks[b].dcTable->dcCode(word);
                if (code.length == 0)
                    return false;
                skip(code.length);
                if (code.size != 0) {
                    difference =
                        extendDifference(std::uint32_t(word >> (64 - code.size)), code.size);
                    skip(code.size);
                }
            }
            const JpegHuffmanTable& acTable = *FBlocks[b].acTable;
            // A run takes at most RunBits + 15 bits and a fill leaves at least 56, so two
            // runs go by per fill.
            static_assert(2 * (JpegHuffmanTable::RunBits + 15) <= 56);
            const auto takeRun = [&](int& AIndex) {
                const unsigned run = acTable.acRun(word);
                if (AIndex >= JpegHuffmanTable::runLimit(run))
                    return false;
                skip(int(JpegHuffmanTable::runSkip(run)));
                ended = JpegHuffmanTable::runEnds(run);
                AIndex += JpegHuffmanTable::runAdvance(run);
                return true;
            };
            for (int k = first; k < 64 && !ended;) {
                fill();
                if (takeRun(k)) {
                    if (!ended)
                        takeRun(k);
                    continue;
                }
                // A code longer than a run's window, or a run that would pass the block's
                // end: one code at a time.
                const unsigned entry = acTable.acSkip(word);
                if (entry == 0)
                    return false;
                skip(int(entry & JpegHuffmanTable::SkipMask));
                ended = (entry & JpegHuffmanTable::EndOfBlock) != 0;
                k += int(entry >> JpegHuffmanTable::AdvanceShift & JpegHuffmanTable::AdvanceMask);
            }
            if (!AOnBlock(b, difference))
                return false;
        }
        ABits = {word, count};
        return true;
    }

private:
    // A DC difference of ASize bits: values below half of the range are the negative ones.
    // Written without a branch: the sign of a difference is as good as random.
    static int extendDifference(std::uint32_t AValue, int ASize) {
        const std::uint32_t half = (1u << ASize) >> 1;
        const int negative = int(AValue < half);
        return int(AValue) - negative * int((1u << ASize) - 1);
    }

    const JpegBlockStartTable* startTableFor(const JpegBaselineStream& AStream, int AComponent);

    std::array<JpegBlockStartTable, 3> FStartTables;
    std::array<const JpegBlockStartTable*, 3> FComponentStarts{};
    std::array<JpegBlockPlan, 10> FBlocks{};
    int FBlockCount = 0;
    int FMcuWidth = 1, FMcuHeight = 1;
    int FMcusAcross = 0, FMcusDown = 0;
};
