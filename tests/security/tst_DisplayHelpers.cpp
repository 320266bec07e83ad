/*
 * Tests the display helpers. MaskDNI and MaskPhone trim a value and mask it unless the switch is
 * off, counting UTF-16 code units, so a surrogate pair can be split. RtfToPlainText turns RTF into
 * plain text and returns non-RTF input unchanged. The last test feeds 100 000 nested groups.
 */
#include "SecurityTestSupport.h"

#include "uSecurityCrypto.h"

namespace {

// U+1F600 is the surrogate pair D83D DE00; positions count code units.
const QString Smile = QStringLiteral("\U0001F600");
// The two halves, used to write the expected output when a count splits the pair.
const QChar SmileHigh(0xD83D);
const QChar SmileLow(0xDE00);

struct MaskCase {
    const char* Name;
    QString Value;
    bool Mask;
    QString Expected;
};

void PrintTo(const MaskCase& ARow, std::ostream* AOut) {
    *AOut << ARow.Name;
}

std::string MaskName(const testing::TestParamInfo<MaskCase>& AInfo) {
    return AInfo.param.Name;
}

class MaskDNITest : public testing::TestWithParam<MaskCase> {};

// After trimming, five or more units give "***", the three units before the last, then "*", always
// seven characters; four or fewer come back trimmed and unmasked. For example "12345678Z" has Z
// last and 678 before it, giving "***678*".
TEST_P(MaskDNITest, ShowsThreeBeforeTheLast) {
    EXPECT_EQ(MaskDNI(GetParam().Value, GetParam().Mask), GetParam().Expected);
}

// PairSplitByCount: "1234567" plus the pair is 9 units; the last is the low half and the three
// before are 6, 7 and the high half, giving "***67", the high half, then "*".
INSTANTIATE_TEST_SUITE_P(
    Cases, MaskDNITest,
    testing::Values(
        MaskCase{"NineCharacters", QStringLiteral("12345678Z"), true, QStringLiteral("***678*")},
        MaskCase{"FiveCharacters", QStringLiteral("ABCDE"), true, QStringLiteral("***BCD*")},
        MaskCase{"LongValueStillSeven", QStringLiteral("X1234567890123L"), true,
                 QStringLiteral("***123*")},
        MaskCase{"FourUnmasked", QStringLiteral(" 1234 "), true, QStringLiteral("1234")},
        MaskCase{"EmptyUnmasked", QString(), true, QString()},
        MaskCase{"TrimmedBeforeCounting", QStringLiteral("\t12345678Z \r\n"), true,
                 QStringLiteral("***678*")},
        MaskCase{"SwitchOffTrims", QStringLiteral("  12345678Z "), false,
                 QStringLiteral("12345678Z")},
        MaskCase{"PairInsideKept", QStringLiteral("12345") + Smile + u'Z', true,
                 QStringLiteral("***5") + Smile + u'*'},
        MaskCase{"PairSplitByCount", QStringLiteral("1234567") + Smile, true,
                 QStringLiteral("***67") + SmileHigh + u'*'}),
    MaskName);

class MaskPhoneTest : public testing::TestWithParam<MaskCase> {};

// After trimming, four or more units give "******" plus the last three units; three or fewer come
// back trimmed. For example "1234" gives "******234".
TEST_P(MaskPhoneTest, ShowsTheLastThree) {
    EXPECT_EQ(MaskPhone(GetParam().Value, GetParam().Mask), GetParam().Expected);
}

// PairSplitByCount: the last three units of "6123", the pair and "45" are the low half, 4 and 5,
// so only the low half of the pair is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaskPhoneTest,
    testing::Values(
        MaskCase{"Mobile", QStringLiteral("612345678"), true, QStringLiteral("******678")},
        MaskCase{"FourCharacters", QStringLiteral("1234"), true, QStringLiteral("******234")},
        MaskCase{"ThreeUnmasked", QStringLiteral(" 123 "), true, QStringLiteral("123")},
        MaskCase{"EmptyUnmasked", QString(), true, QString()},
        MaskCase{"SwitchOffTrims", QStringLiteral(" +34 612 345 678 "), false,
                 QStringLiteral("+34 612 345 678")},
        MaskCase{"PairAtEndKept", QStringLiteral("61234") + Smile, true,
                 QStringLiteral("******4") + Smile},
        MaskCase{"PairSplitByCount", QStringLiteral("6123") + Smile + QStringLiteral("45"), true,
                 QStringLiteral("******") + SmileLow + QStringLiteral("45")}),
    MaskName);

struct RtfCase {
    const char* Name;
    QString Input;
    QString Expected;
};

void PrintTo(const RtfCase& ARow, std::ostream* AOut) {
    *AOut << ARow.Name;
}

class RtfToPlainTextTest : public testing::TestWithParam<RtfCase> {};

TEST_P(RtfToPlainTextTest, Converts) {
    EXPECT_EQ(RtfToPlainText(GetParam().Input), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfToPlainTextTest,
    testing::Values(
        RtfCase{"Empty", QString(), QString()},
        RtfCase{"PlainTextUntouched", QStringLiteral("  Alergia: \\par penicilina\r\n"),
                QStringLiteral("  Alergia: \\par penicilina\r\n")},
        RtfCase{"HeaderNeedsBackslash", QStringLiteral("{rtf1 x}"), QStringLiteral("{rtf1 x}")},
        RtfCase{"UpperCaseHeader", QStringLiteral("{\\RTF1 Hola}"), QStringLiteral("Hola")},
        RtfCase{"BlanksBeforeHeader", QStringLiteral(" \r\n{\\rtf1 Hola} "),
                QStringLiteral("Hola")},
        RtfCase{"HexEscapeIgnoresCodePage", QStringLiteral("{\\rtf1\\ansicpg1253 caf\\'e9 \\'C9}"),
                QStringLiteral("café É")},
        RtfCase{"HexEscapeNotHex", QStringLiteral("{\\rtf1 a\\'zzb}"), QStringLiteral("a b")},
        RtfCase{"HexEscapeCutShort", QStringLiteral("{\\rtf1 a\\'e"), QStringLiteral("ae")},
        RtfCase{"EscapedSymbols", QStringLiteral("{\\rtf1 a\\\\b\\{c\\}}"),
                QStringLiteral("a\\b{c}")},
        RtfCase{"ParLineTab", QStringLiteral("{\\rtf1 uno\\par dos\\LINE tres\\tab cuatro}"),
                QStringLiteral("uno\r\ndos\r\ntres\tcuatro")},
        RtfCase{"WordWithParameterSwallowsOneBlank",
                QStringLiteral("{\\rtf1 \\b0 negrita\\fs24  grande\\li-720 x}"),
                QStringLiteral("negrita grandex")},
        RtfCase{"UnicodeEscapeKeepsFallback", QStringLiteral("{\\rtf1 a\\u233?b}"),
                QStringLiteral("a?b")},
        RtfCase{"TildeComesOutAsText", QStringLiteral("{\\rtf1 a\\~b}"), QStringLiteral("a~b")},
        RtfCase{"OptionalHyphenGivesNothing", QStringLiteral("{\\rtf1 co\\-operar}"),
                QStringLiteral("cooperar")},
        RtfCase{"SkippedDestinations",
                QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0;}"
                               "{\\stylesheet{\\s0 Normal;}}{\\info{\\author Dr}}"
                               "{\\*\\generator W}Texto}"),
                QStringLiteral("Texto")},
        RtfCase{"SkipMatchIgnoresCase", QStringLiteral("{\\rtf1{\\FontTbl Arial;}ok}"),
                QStringLiteral("ok")},
        RtfCase{"NestedGroupsInsideSkipped", QStringLiteral("{\\rtf1{\\*\\x{a{b}c}d}e}"),
                QStringLiteral("e")},
        RtfCase{"OtherGroupsKeepText", QStringLiteral("{\\rtf1{\\pict abc}d}"),
                QStringLiteral("abcd")},
        RtfCase{"CrAndLfDropped", QStringLiteral("{\\rtf1 ho\r\nla\r}"), QStringLiteral("hola")},
        RtfCase{"TrailingBackslashEnds", QStringLiteral("{\\rtf1 hola \\"), QStringLiteral("hola")},
        RtfCase{"ParAtEdgesTrimmed", QStringLiteral("{\\rtf1\\par hola\\par}"),
                QStringLiteral("hola")},
        // Below depth 0 the skip depth is negative, which is not "above 0": nothing is skipped.
        RtfCase{"UnbalancedBracesBelowZero", QStringLiteral("{\\rtf1 a}}}{\\fonttbl x}b"),
                QStringLiteral("axb")}),
    [](const testing::TestParamInfo<RtfCase>& AInfo) { return std::string(AInfo.param.Name); });

} // namespace

namespace {

// The scanner keeps only counters, never a stack, so a hostile note of 100 000 nested
// groups (a skipped one in the middle) is read in one pass like any other.
TEST(RtfToPlainTextDepth, HundredThousandNestedGroups) {
    constexpr qsizetype depth = 100'000;
    // "a" sits 100 000 groups deep, then a \* group holds "oculto" under another 100 000 groups,
    // then "b" follows and every group is closed.
    const QString text = QStringLiteral("{\\rtf1 ") + QString(depth, u'{') + QStringLiteral("a") +
                         QStringLiteral("{\\*\\x ") + QString(depth, u'{') +
                         QStringLiteral("oculto") + QString(depth, u'}') + QStringLiteral("}b") +
                         QString(depth + 1, u'}');
    // The skip ends when the \* group's own brace closes, so "b" is kept and only "oculto" is
    // lost.
    EXPECT_EQ(RtfToPlainText(text), QStringLiteral("ab"));
}

} // namespace
