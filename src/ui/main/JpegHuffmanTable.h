#pragma once

// A JPEG Huffman table prepared for reading the codes of a picture's compressed data: codes up
// to LookupBits long are found with one look in a table indexed by the next bits, longer ones
// (rare, up to 16 bits) by the canonical code ranges of each length.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class JpegHuffmanTable {
public:
    static constexpr int LookupBits = 10;

    // What a code of an AC table means for a decoder that only skips the coefficient: the bits
    // to pass over (the code and the value bits after it), how many positions of the block it
    // moves on, and whether it ends the block.
    static constexpr unsigned SkipMask = 31;
    static constexpr int AdvanceShift = 5;
    static constexpr unsigned AdvanceMask = 31;
    static constexpr unsigned EndOfBlock = 1u << 10;

    // An AC table also has runs: for the next RunBits bits, every code that lies wholly
    // within them, with its value bits, up to and including an end of block. A run entry
    // holds the bits to skip (runSkip), the positions moved on (runAdvance) and whether the
    // block ends (runEnds); 0 when not even the first code fits in RunBits. A run may be
    // taken at position k of a block only below its runLimit (64 less its advance, 0 for
    // none), where the block cannot end in the middle of it.
    static constexpr int RunBits = 12;
    static unsigned runSkip(unsigned ARun) { return ARun & 31; }
    static bool runEnds(unsigned ARun) { return (ARun & 32) != 0; }
    static int runLimit(unsigned ARun) { return int(ARun >> 6); }
    static int runAdvance(unsigned ARun) { return 64 - runLimit(ARun); }
    unsigned acRun(std::uint64_t ABits) const { return FRuns[ABits >> (64 - RunBits)]; }

    // Prepares the table from the 16 code counts per length and the symbols of a DHT segment.
    // Returns false where the general decoder refuses the table too: more codes than a length
    // can hold, a code made only of one bits, or (AIsDc) a DC symbol above 15.
    bool build(std::span<const std::uint8_t, 16> ACounts, std::span<const std::uint8_t> ASymbols,
               bool AIsDc);
    bool isDefined() const { return FDefined; }

    // The DC table's code at the top of ABits (at least 16 bits there): its length in bits
    // (0 for no valid code) and the size of the difference that follows it.
    struct DcCode {
        int length;
        int size;
    };
    DcCode dcCode(std::uint64_t ABits) const {
        const std::uint16_t entry = FLookup[ABits >> (64 - LookupBits)];
        if (entry != 0)
            return {entry & 31, entry >> 5};
        const Long code = longCode(ABits);
        return {code.length, code.symbol};
    }

    // The AC table's skip entry (see SkipMask) for the code at the top of ABits, 0 for none.
    unsigned acSkip(std::uint64_t ABits) const {
        const std::uint16_t entry = FLookup[ABits >> (64 - LookupBits)];
        if (entry != 0)
            return entry;
        const Long code = longCode(ABits);
        return code.length == 0 ? 0 : acSkipEntry(code.length, code.symbol);
    }

    // The code at the top of the ABits low bits of AWindow: its length (0 when no code lies
    // wholly within them) and symbol.
    struct Code {
        int length;
        int symbol;
    };
    Code codeWithin(unsigned AWindow, int ABits) const;

private:
    using Long = Code;
    Long longCode(std::uint64_t ABits) const;
    static unsigned acSkipEntry(int ALength, int ASymbol);
    std::uint16_t runOf(unsigned AWindow) const;

    std::array<std::uint16_t, 1 << LookupBits> FLookup{};
    // Per code length: the largest code of that length (-1 for none) and what to add to a code
    // to find its symbol's index.
    std::array<std::int32_t, 17> FMaxCode{};
    std::array<std::int32_t, 17> FValueOffset{};
    std::array<std::uint8_t, 256> FSymbols{};
    std::array<std::uint16_t, 1 << RunBits> FRuns{};
    bool FDefined = false;
};

// The start of a block read in one look: the DC code with the bits of its difference, and
// the AC codes that follow within the same Bits bits, up to the block's end. One look then
// reads most blocks of a smooth picture whole.
class JpegBlockStartTable {
public:
    static constexpr int Bits = 12;

    void build(const JpegHuffmanTable& ADc, const JpegHuffmanTable& AAc);

    // 0 when the DC code is longer than Bits: the block is then read code by code.
    std::uint32_t entry(std::uint64_t ABits) const { return FEntries[ABits >> (64 - Bits)]; }
    // Where the DC difference's bits end (code length plus size) and its size.
    static int differenceEnd(std::uint32_t AEntry) { return int(AEntry & 31); }
    static int differenceSize(std::uint32_t AEntry) { return int(AEntry >> 5 & 15); }
    static int skip(std::uint32_t AEntry) { return int(AEntry >> 9 & 31); }
    static bool ends(std::uint32_t AEntry) { return (AEntry >> 14 & 1) != 0; }
    // The position in the block the next AC code is for.
    static int nextIndex(std::uint32_t AEntry) { return int(AEntry >> 15); }

private:
    static std::uint32_t entryOf(const JpegHuffmanTable& ADc, const JpegHuffmanTable& AAc,
                                 unsigned AWindow);

    std::vector<std::uint32_t> FEntries;
};
