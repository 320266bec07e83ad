// The RTF the demo stores in memo columns reads back, through the workstation's own
// converter, as the text it was made from.
#include "RtfWriter.h"

#include "uSecurityCrypto.h"

#include <gtest/gtest.h>

using namespace demo;

namespace {

struct RtfCase {
    const char* Name;
    std::string Text;
    RtfStyle Style;
    std::string Expected; // the converter's plain text, with CR LF between lines
};

void PrintTo(const RtfCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Name;
}

class RtfRoundTrip : public testing::TestWithParam<RtfCase> {};

TEST_P(RtfRoundTrip, ConvertsBackToItsText) {
    const RtfCase& c = GetParam();
    const std::string rtf = toRtf(c.Text, c.Style);
    EXPECT_TRUE(rtf.starts_with("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl")) << rtf;
    EXPECT_EQ(RtfToPlainText(QString::fromStdString(rtf)), QString::fromStdString(c.Expected))
        << rtf;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfRoundTrip,
    testing::Values(
        RtfCase{"OneLine", "Alergia a penicilina", RtfStyle::Plain, "Alergia a penicilina"},
        RtfCase{"HighlightedLines", "Alergia al látex\nAnticoagulado con acenocumarol",
                RtfStyle::Highlighted, "Alergia al látex\r\nAnticoagulado con acenocumarol"},
        RtfCase{"CrLfLines", "Dolor lumbar.\r\nLasègue negativo.", RtfStyle::Plain,
                "Dolor lumbar.\r\nLasègue negativo."},
        RtfCase{"SpanishLetters", "Niño de 3 años: ÁÉÍÓÚ üÜ ñÑ ¿¡ ºª", RtfStyle::Plain,
                "Niño de 3 años: ÁÉÍÓÚ üÜ ñÑ ¿¡ ºª"},
        RtfCase{"BracesAndBackslash", "llaves {x} y barra \\ invertida", RtfStyle::Plain,
                "llaves {x} y barra \\ invertida"},
        RtfCase{"Tab", "TA\t130/80", RtfStyle::Plain, "TA\t130/80"},
        // Beyond Latin-1 the reader sees only the fallback character.
        RtfCase{"EuroFallsBack", "Copago 5 €", RtfStyle::Plain, "Copago 5 ?"}));

TEST(RtfWriter, EscapesAccentsAsOlderWordProcessorsDid) {
    const std::string rtf = toRtf("Exploración: niño");
    EXPECT_NE(rtf.find("Exploraci\\'f3n: ni\\'f1o\\par"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\lang3082\\f0\\fs16 "), std::string::npos) << rtf;
}

} // namespace
