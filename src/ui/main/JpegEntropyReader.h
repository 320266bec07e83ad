#pragma once

// Reads the bits of a JPEG's compressed data, most significant first. In the data a 0xFF byte
// is followed by a 0x00 that is not part of it; any other byte after 0xFF makes a marker,
// where the data ends. Past the data the reader gives zero bits and counts them, so that a
// decoder can tell afterwards whether it read beyond the end.
//
// The bits already read ahead live in a Bits value that the decoder keeps in a local
// variable: the decoding loop then runs in registers, which is most of its speed.

#include <QtEndian>

#include <cstdint>
#include <cstring>

class JpegEntropyReader {
public:
    struct Bits {
        std::uint64_t word = 0; // the next bits, at the top
        int count = 0;          // how many bits of word are read ahead
    };

    JpegEntropyReader(const std::uint8_t* ABegin, const std::uint8_t* AEnd)
        : FNext(ABegin), FEnd(AEnd), FWordsEnd(wordsEnd(ABegin)) {}

    // Whether bits past the end of the data (zeros made up by the reader) were read.
    bool overran(const Bits& ABits) const { return ABits.count < FPadding; }

    // Ends the data before a marker: the bits left must be only the padding of the last byte.
    // Returns the marker's code (the byte after 0xFF and any fill bytes), or -1 when more
    // data or no marker follows. The reader then starts again after the marker.
    int takeMarker(Bits& ABits);

    // How many bits of data (stuffed zero bytes left out) were read, up to the bits of ABits.
    std::uint64_t position(const Bits& ABits) const {
        return FLoaded * 8 - std::uint64_t(ABits.count - FPadding);
    }
    // Once the reader met the marker that ends the data: the data's length in bits and the
    // marker's code; -1 for the code before then.
    std::uint64_t dataLength() const { return FLoaded * 8; }
    int markerReached() const;
    // Where the reader takes its next byte from.
    const std::uint8_t* next() const { return FNext; }

    // ABits with at least 56 bits read ahead. Cheap enough to call before every code: where
    // the next eight bytes hold no 0xFF it is one load and a few shifts, without a branch
    // that depends on the bits.
    Bits filled(Bits ABits) {
        if (FNext < FWordsEnd) {
            std::uint64_t word;
            std::memcpy(&word, FNext, 8);
            if (!hasByteFF(word)) {
                // Whole bytes are counted in; the bits of the byte after them also land in
                // the word, in the very places the next fill puts them again.
                ABits.word |= qFromBigEndian(word) >> ABits.count;
                const int bytes = (63 - ABits.count) >> 3;
                FNext += bytes;
                FLoaded += bytes;
                ABits.count |= 56;
                return ABits;
            }
        }
        return filledByBytes(ABits);
    }

private:
    static bool hasByteFF(std::uint64_t AWord) {
        const std::uint64_t inverted = ~AWord;
        return ((inverted - 0x0101010101010101ULL) & ~inverted & 0x8080808080808080ULL) != 0;
    }
    // Below this, eight bytes can be loaded at once: before the end of the data, and not once
    // the reader met the marker that ends it.
    const std::uint8_t* wordsEnd(const std::uint8_t* AFrom) const {
        return FEnd - AFrom >= 8 ? FEnd - 7 : AFrom;
    }
    Bits filledByBytes(Bits ABits);
    std::uint8_t nextByte();

    const std::uint8_t* FNext;
    const std::uint8_t* FEnd;
    const std::uint8_t* FWordsEnd;
    std::uint64_t FLoaded = 0;
    int FPadding = 0;
    bool FAtMarker = false;
};
