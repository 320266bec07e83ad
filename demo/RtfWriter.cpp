/*
 * Converts UTF-8 text to an RTF document line by line: one of two fixed headers, each line's code
 * points escaped for RTF, a \par after every line, and a closing brace. Highlighted output
 * switches colour and bold off after the first line only.
 */
#include "RtfWriter.h"

#include "Utf8Text.h"

namespace demo {

namespace {

constexpr std::string_view PlainHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}}\r\n"
    "\\viewkind4\\uc1\\pard\\lang3082\\f0\\fs16 ";

constexpr std::string_view HighlightedHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
    "{\\colortbl ;\\red192\\green0\\blue0;}\r\n"
    "\\viewkind4\\uc1\\pard\\cf1\\lang3082\\b\\f0\\fs16 ";

void appendHexEscape(std::string& AOut, char32_t ACode) {
    static constexpr char digits[] = "0123456789abcdef";
    AOut += "\\'";
    AOut += digits[(ACode >> 4) & 0x0F];
    AOut += digits[ACode & 0x0F];
}

void appendCharacter(std::string& AOut, char32_t ACode) {
    switch (ACode) {
    // Backslash and braces are RTF syntax, so they are escaped with a backslash.
    case U'\\':
    case U'{':
    case U'}':
        AOut += '\\';
        AOut += static_cast<char>(ACode);
        return;
    case U'\t':
        AOut += "\\tab ";
        return;
    default:
        break;
    }
    if (ACode < 0x80)
        AOut += static_cast<char>(ACode);
    else if (ACode >= 0xA0 && ACode <= 0xFF)
        appendHexEscape(AOut, ACode);
    else
        AOut += "\\u" + std::to_string(ACode <= 0x7FFF ? int(ACode) : int(ACode) - 0x10000) + "?";
}

} // namespace

std::string toRtf(std::string_view APlainText, RtfStyle AStyle) {
    std::string out(AStyle == RtfStyle::Plain ? PlainHeader : HighlightedHeader);
    bool firstLine = true;
    std::size_t start = 0;
    // Using <= makes text that ends in a newline, or empty text, still produce a final empty
    // paragraph: "a\n" gives two \par and "" gives one.
    while (start <= APlainText.size()) {
        std::size_t end = APlainText.find('\n', start);
        if (end == std::string_view::npos)
            end = APlainText.size();
        std::string_view line = APlainText.substr(start, end - start);
        // Dropping a trailing carriage return lets CRLF input through without doubling the line
        // ends.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        forEachCodePoint(line, [&](char32_t ACode) { appendCharacter(out, ACode); });
        if (firstLine && AStyle == RtfStyle::Highlighted)
            out += "\\cf0\\b0";
        firstLine = false;
        out += "\\par\r\n";
        start = end + 1;
    }
    out += "}\r\n";
    return out;
}

} // namespace demo
