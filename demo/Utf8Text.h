#pragma once

// The few UTF-8 text operations the generator needs, on std::string so that building
// millions of rows allocates little.

#include <string>
#include <string_view>

namespace demo {

// Calls AVisit with every code point of a UTF-8 text; a broken sequence yields U+FFFD.
template <typename Visit> void forEachCodePoint(std::string_view AText, Visit AVisit);

void appendUtf8(std::string& AOut, char32_t ACodePoint);
// Upper-cases ASCII and the accented Latin-1 letters ("Peña" -> "PEÑA").
std::string upperSpanish(std::string_view AText);
// Lower-cases, strips accents and drops other non-ASCII letters ("Núñez" -> "nunez").
std::string plainLower(std::string_view AText);
// Removes blanks at both ends.
std::string trimmed(std::string_view AText);

char32_t decodeUtf8(std::string_view AText, std::size_t& AIndex);

template <typename Visit> void forEachCodePoint(std::string_view AText, Visit AVisit) {
    std::size_t index = 0;
    while (index < AText.size())
        AVisit(decodeUtf8(AText, index));
}

} // namespace demo
