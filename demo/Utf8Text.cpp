/*
 * Small UTF-8 helpers: a decoder that moves an index past one code point, an encoder, and three
 * transformations built on forEachCodePoint that upper-case text, fold it to plain lower-case
 * ASCII, or trim spaces.
 */
#include "Utf8Text.h"

namespace demo {

// Reads one code point at AIndex and leaves AIndex just after it. The lead byte fixes how many
// continuation bytes follow. A stray continuation byte as lead, or a missing or wrong trail byte,
// gives U+FFFD. A bad trail byte is not consumed, so the next call starts at it.
char32_t decodeUtf8(std::string_view AText, std::size_t& AIndex) {
    const auto byteAt = [&](std::size_t AAt) { return static_cast<unsigned char>(AText[AAt]); };
    const unsigned char lead = byteAt(AIndex++);
    if (lead < 0x80)
        return lead;
    int trail = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (trail < 0)
        return U'\uFFFD';
    // 0x3F >> trail keeps the payload bits of the lead: 5 for two bytes, 4 for three, 3 for four.
    // Example: é is C3 A9, so C3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t value = lead & (0x3F >> trail);
    for (; trail > 0; --trail) {
        if (AIndex >= AText.size() || (byteAt(AIndex) & 0xC0) != 0x80)
            return U'\uFFFD';
        value = (value << 6) | (byteAt(AIndex++) & 0x3F);
    }
    return value;
}

// Picks the one-to-four-byte form by range. Example: U+00D1 gives 0xC0 | 3 = C3, then 0x80 | 0x11
// = 91.
void appendUtf8(std::string& AOut, char32_t ACodePoint) {
    if (ACodePoint < 0x80) {
        AOut += static_cast<char>(ACodePoint);
    } else if (ACodePoint < 0x800) {
        AOut += static_cast<char>(0xC0 | (ACodePoint >> 6));
        AOut += static_cast<char>(0x80 | (ACodePoint & 0x3F));
    } else if (ACodePoint < 0x10000) {
        AOut += static_cast<char>(0xE0 | (ACodePoint >> 12));
        AOut += static_cast<char>(0x80 | ((ACodePoint >> 6) & 0x3F));
        AOut += static_cast<char>(0x80 | (ACodePoint & 0x3F));
    } else {
        AOut += static_cast<char>(0xF0 | (ACodePoint >> 18));
        AOut += static_cast<char>(0x80 | ((ACodePoint >> 12) & 0x3F));
        AOut += static_cast<char>(0x80 | ((ACodePoint >> 6) & 0x3F));
        AOut += static_cast<char>(0x80 | (ACodePoint & 0x3F));
    }
}

std::string upperSpanish(std::string_view AText) {
    std::string out;
    out.reserve(AText.size());
    forEachCodePoint(AText, [&](char32_t ACode) {
        const bool asciiLower = ACode >= U'a' && ACode <= U'z';
        // Latin-1 small letters sit 0x20 above their capitals; U+00F7 is the division sign.
        const bool latinLower = ACode >= 0xE0 && ACode <= 0xFE && ACode != 0xF7;
        // Example: ñ is 0xF1, and 0xF1 - 0x20 = 0xD1, which is Ñ.
        appendUtf8(out, asciiLower || latinLower ? ACode - 0x20 : ACode);
    });
    return out;
}

std::string plainLower(std::string_view AText) {
    // The base letter of U+00C0..U+00FF, capitals and small letters alike; '_' drops it.
    static constexpr char bases[] = "aaaaaaaceeeeiiii"
                                    "dnooooo_ouuuuy__"
                                    "aaaaaaaceeeeiiii"
                                    "dnooooo_ouuuuy_y";
    std::string out;
    out.reserve(AText.size());
    forEachCodePoint(AText, [&](char32_t ACode) {
        // Code points above 0x7F outside U+00C0..U+00FF are dropped, and so are the table entries
        // marked '_'.
        if (ACode < 0x80)
            out += static_cast<char>(ACode >= U'A' && ACode <= U'Z' ? ACode + 32 : ACode);
        else if (ACode >= 0xC0 && ACode <= 0xFF && bases[ACode - 0xC0] != '_')
            out += bases[ACode - 0xC0];
    });
    return out;
}

std::string trimmed(std::string_view AText) {
    // Only the space character counts as blank, so tabs and other white space stay; empty or
    // all-space text gives an empty string.
    const std::size_t first = AText.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = AText.find_last_not_of(' ');
    return std::string(AText.substr(first, last - first + 1));
}

} // namespace demo
