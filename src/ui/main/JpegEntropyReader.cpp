/*
 * Handles the reader's slow path byte by byte near a 0xFF: it drops stuffed zero bytes, stops at a
 * marker by giving zero padding from then on, and takes the marker so that reading can start again
 * after it.
 */
#include "JpegEntropyReader.h"

JpegEntropyReader::Bits JpegEntropyReader::filledByBytes(Bits ABits) {
    // The loop stops once more than 56 bits are held. Each byte goes just below the bits already
    // held: with count 20 it lands at bit 36, and count becomes 28.
    while (ABits.count <= 56) {
        // The bits below count may already hold this very byte from an earlier fill.
        const std::uint64_t clear = ABits.count == 0 ? 0 : ~std::uint64_t(0) << (64 - ABits.count);
        ABits.word = (ABits.word & clear) | std::uint64_t(nextByte()) << (56 - ABits.count);
        ABits.count += 8;
    }
    return ABits;
}

std::uint8_t JpegEntropyReader::nextByte() {
    if (!FAtMarker && FNext < FEnd) {
        const std::uint8_t byte = *FNext;
        if (byte != 0xFF) {
            ++FNext;
            ++FLoaded;
            return byte;
        }
        // Fill bytes (more 0xFF) may come before the 0x00 or the marker's code.
        const std::uint8_t* after = FNext + 1;
        while (after < FEnd && *after == 0xFF)
            ++after;
        // 0xFF followed by 0x00 is a data byte 0xFF; the 0x00 is dropped and is not counted in
        // FLoaded.
        if (after < FEnd && *after == 0x00) {
            FNext = after + 1;
            ++FLoaded;
            return 0xFF;
        }
        // The reader stays on the 0xFF, and setting FWordsEnd to it stops the eight-byte loads of
        // filled.
        FAtMarker = true;
        FWordsEnd = FNext;
    }
    // Zeros given at a marker or past the end count as padding, which overran compares against.
    FPadding += 8;
    return 0;
}

int JpegEntropyReader::markerReached() const {
    if (!FAtMarker)
        return -1;
    const std::uint8_t* code = FNext + 1;
    while (code < FEnd && *code == 0xFF)
        ++code;
    return code < FEnd ? *code : -1;
}

int JpegEntropyReader::takeMarker(Bits& ABits) {
    // Eight or more real bits still held mean that data remains before the marker.
    if (ABits.count - FPadding >= 8 || overran(ABits) || FNext >= FEnd || *FNext != 0xFF)
        return -1;
    const std::uint8_t* code = FNext + 1;
    while (code < FEnd && *code == 0xFF)
        ++code;
    if (code >= FEnd)
        return -1;
    FNext = code + 1;
    // Bits, padding and marker state are reset, so the data after the marker reads as a fresh
    // start.
    ABits = Bits();
    FPadding = 0;
    FAtMarker = false;
    FWordsEnd = wordsEnd(FNext);
    return *code;
}
