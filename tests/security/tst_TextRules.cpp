/*
 * Table tests for the text helpers: TrimControl, which removes leading and trailing units up to
 * U+0020; the ASCII-only case functions; and CutUtf16, which shortens a string to a number of
 * UTF-16 units without leaving half of a surrogate pair. Each table uses a named struct with a
 * PrintTo overload, so gtest output and test names show the row name.
 */
#include "SecurityTestSupport.h"

#include "TextRules.h"

namespace {

struct TextCase {
    const char* Name;
    QString Input;
    QString Expected;
};

void PrintTo(const TextCase& ARow, std::ostream* AOut) {
    *AOut << ARow.Name;
}

// Shared name generator for the TextCase tables; the row name becomes the test name, so it must be
// a valid identifier.
std::string CaseName(const testing::TestParamInfo<TextCase>& AInfo) {
    return AInfo.param.Name;
}

class TrimControlTest : public testing::TestWithParam<TextCase> {};

// Only units at or below U+0020 are stripped: U+007F and U+00A0 are above that bound and stay, and
// units between other text stay too.
TEST_P(TrimControlTest, RemovesUnitsUpToBlankAtBothEnds) {
    EXPECT_EQ(TrimControl(GetParam().Input), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrimControlTest,
    testing::Values(TextCase{"Empty", QString(), QString()},
                    TextCase{"OnlyControls", QStringLiteral(" \t\r\n\x01\x1f "), QString()},
                    TextCase{"BothEnds", QStringLiteral("\x01\t a b \r\n"), QStringLiteral("a b")},
                    TextCase{"InnerKept", QStringLiteral("a\tb"), QStringLiteral("a\tb")},
                    // U+00A0 is above U+0020, so it is text, not blank.
                    TextCase{"NoBreakSpaceKept", QStringLiteral("\u00a0x\u00a0"),
                             QStringLiteral("\u00a0x\u00a0")},
                    TextCase{"DeleteKept", QStringLiteral("\x7fx"), QStringLiteral("\x7fx")}),
    CaseName);

// Only a to z and A to Z change case, so "ñ" and "é" come through the same in both directions.
TEST(AsciiCaseTest, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(AsciiUpper(QStringLiteral("añb-é1z")), QStringLiteral("AñB-é1Z"));
    EXPECT_EQ(AsciiLower(QStringLiteral("AÑB-É1Z")), QStringLiteral("aÑb-É1z"));
}

// SameTextAscii needs equal lengths ("ab" and "ab " differ), and StartsTextAscii is false when the
// text is shorter than the prefix.
TEST(AsciiCaseTest, SameTextIgnoresOnlyAsciiCase) {
    EXPECT_TRUE(SameTextAscii(QStringLiteral("Clave-1"), QStringLiteral("cLAVE-1")));
    EXPECT_FALSE(SameTextAscii(QStringLiteral("ñ"), QStringLiteral("Ñ")));
    EXPECT_FALSE(SameTextAscii(QStringLiteral("ab"), QStringLiteral("ab ")));
    // The Kelvin sign folds to "k" under Unicode rules, never under ours.
    EXPECT_FALSE(SameTextAscii(QStringLiteral("\u212a"), QStringLiteral("k")));
    EXPECT_TRUE(StartsTextAscii(QStringLiteral("{\\RTF1"), QStringLiteral("{\\rtf")));
    EXPECT_FALSE(StartsTextAscii(QStringLiteral("{\\rt"), QStringLiteral("{\\rtf")));
}

struct CutCase {
    const char* Name;
    QString Input;
    qsizetype Units;
    QString Expected;
};

void PrintTo(const CutCase& ARow, std::ostream* AOut) {
    *AOut << ARow.Name;
}

class CutUtf16Test : public testing::TestWithParam<CutCase> {};

// With "ab" followed by U+1F600, the pair occupies units 2 and 3. A cut at 3 would keep only D83D,
// so it falls back to 2 and gives "ab"; a cut at 4 keeps the whole pair. A cut at zero or below
// gives an empty string.
TEST_P(CutUtf16Test, CutsWithoutSplittingAPair) {
    EXPECT_EQ(CutUtf16(GetParam().Input, GetParam().Units), GetParam().Expected);
}

// U+1F600 is the pair D83D DE00.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutUtf16Test,
    testing::Values(CutCase{"Shorter", QStringLiteral("abc"), 5, QStringLiteral("abc")},
                    CutCase{"Exact", QStringLiteral("abc"), 3, QStringLiteral("abc")},
                    CutCase{"Plain", QStringLiteral("abcdef"), 4, QStringLiteral("abcd")},
                    CutCase{"Zero", QStringLiteral("abc"), 0, QString()},
                    CutCase{"Negative", QStringLiteral("abc"), -1, QString()},
                    CutCase{"InsidePair", QStringLiteral("ab\U0001F600c"), 3, QStringLiteral("ab")},
                    CutCase{"AfterPair", QStringLiteral("ab\U0001F600c"), 4,
                            QStringLiteral("ab\U0001F600")},
                    CutCase{"BeforePair", QStringLiteral("ab\U0001F600c"), 2, QStringLiteral("ab")},
                    CutCase{"PairOnly", QStringLiteral("\U0001F600"), 1, QString()}),
    [](const testing::TestParamInfo<CutCase>& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
