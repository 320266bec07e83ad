#pragma once

// Rich text as the word processors of older practice software stored it in memo columns:
// a Windows-1252 document with a Tahoma font table, Spanish language and 8-point text, and
// accented letters written as \'xx escapes.

#include <string>
#include <string_view>

namespace demo {

enum class RtfStyle {
    Plain,       // one font, no colour
    Highlighted, // a colour table, and the first line in bold red (alerts)
};

// Turns UTF-8 text into such a document; line breaks become \par. Characters outside
// Latin-1 are written as \uN with a "?" for readers that do not know them.
std::string toRtf(std::string_view APlainText, RtfStyle AStyle = RtfStyle::Plain);

} // namespace demo
