/*
 * Table-driven tests of how VerifyPassword picks a stored form and checks a typed password against
 * it. The forms are the salted "S$" form, empty or blank, a legacy form of exactly 30 hex digits
 * (which includes a sentinel), and plain text. HashPasswordSHA256 and HashPasswordWithSalt are
 * checked for the layout and exact value of the salted form. DecodeLegacyPassword is checked for
 * turning the 30-digit form back into text. The expected values come from an independent
 * computation, not from this code.
 */
#include "SecurityTestSupport.h"

#include "uSecurityCrypto.h"

namespace {

// Stored values computed with python3 (hashlib, and bytes XOR key XOR 0x20 for the
// legacy form), independently of this code:
//   salted:  "S$" + salt + "$" + sha256("1a2b3c4d:CLAVE-ñ:" + secret)[:18], upper-cased
//   legacy:  "Clave€1" in Windows-1252; "abcdefghijklmno" (15 characters, no padding)
const QString Salted = QStringLiteral("S$1A2B3C4D$683F78C86FC4A5C8EC");
// Each value is 30 hex digits, which is 15 bytes; LegacyFull is a 15-character password, so it
// uses every byte.
const QString LegacyClave = QStringLiteral("373675760ED7280072514D12007842");
const QString LegacyFull = QStringLiteral("153877640E317E681B3B267E6D162D");
// A legacy-shaped value that, according to the cases below, verifies only a blank password and
// decodes to an empty string.
const QString Sentinel = QStringLiteral("745A14006B57190072514D12007842");

// One row of the verify table; Name serves as the printed label and as the generated test name, so
// each one must be unique and a valid identifier.
struct VerifyCase {
    const char* Name;
    QString Typed;
    QString Stored;
    bool Expected;
};

// gtest uses this overload to print only the row's name instead of dumping the struct's bytes.
void PrintTo(const VerifyCase& ARow, std::ostream* AOut) {
    *AOut << ARow.Name;
}

class VerifyPasswordTest : public testing::TestWithParam<VerifyCase> {};

TEST_P(VerifyPasswordTest, MatchesByTheStoredForm) {
    const VerifyCase& c = GetParam();
    EXPECT_EQ(VerifyPassword(c.Typed, c.Stored), c.Expected);
}

// The rows pin down these rules. Both the typed and the stored values are trimmed at both ends,
// and inner blanks count. Only ASCII case is ignored, so "ñ" and "Ñ" differ, and hex digits match
// in either case. The "S$" marker is case-sensitive. A value of exactly 30 characters is always
// taken as legacy. An empty or blank stored value accepts only a blank typed value. Malformed
// salted values such as "S$1A" or "S$" reject everything.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyPasswordTest,
    testing::Values(
        VerifyCase{"SaltedExact", QStringLiteral("Clave-ñ"), Salted, true},
        VerifyCase{"SaltedCaseAndBlanks", QStringLiteral(" \tcLAVE-ñ  "), Salted, true},
        VerifyCase{"SaltedStoredWithBlanks", QStringLiteral("Clave-ñ"), u' ' + Salted + u'\n',
                   true},
        VerifyCase{"SaltedEnyeIsNotUpperEnye", QStringLiteral("CLAVE-Ñ"), Salted, false},
        VerifyCase{"SaltedWrongPassword", QStringLiteral("Clave-n"), Salted, false},
        VerifyCase{"SaltedInnerBlank", QStringLiteral("Clave -ñ"), Salted, false},
        VerifyCase{"SaltedLowerCaseDigits", QStringLiteral("Clave-ñ"),
                   QStringLiteral("S$1a2b3c4d$683f78c86fc4a5c8ec"), true},
        VerifyCase{"SaltedDigestChanged", QStringLiteral("Clave-ñ"),
                   QStringLiteral("S$1A2B3C4D$683F78C86FC4A5C8ED"), false},
        VerifyCase{"SaltedSaltChanged", QStringLiteral("Clave-ñ"),
                   QStringLiteral("S$1A2B3C4E$683F78C86FC4A5C8EC"), false},
        VerifyCase{"SaltedMissingDollar", QStringLiteral("Clave-ñ"),
                   QStringLiteral("S$1A2B3C4D683F78C86FC4A5C8EC"), false},
        VerifyCase{"SaltedTooShort", QStringLiteral("x"), QStringLiteral("S$1A"), false},
        VerifyCase{"SaltedMarkerOnly", QString(), QStringLiteral("S$"), false},
        // "s$" is not the salted marker: the value is plain text compared as such.
        VerifyCase{"LowerMarkerIsPlainText", QStringLiteral("Clave-ñ"),
                   QStringLiteral("s$1a2b3c4d$683f78c86fc4a5c8ec"), false},
        VerifyCase{"LowerMarkerMatchesItself", QStringLiteral("S$1A2B3C4D$683F78C86FC4A5C8EC"),
                   QStringLiteral("s$1a2b3c4d$683f78c86fc4a5c8ec"), true},
        VerifyCase{"EmptyStoredAcceptsEmpty", QString(), QString(), true},
        VerifyCase{"EmptyStoredAcceptsBlanks", QStringLiteral(" \t"), QString(), true},
        VerifyCase{"EmptyStoredRejectsText", QStringLiteral("a"), QString(), false},
        VerifyCase{"BlankStoredAcceptsEmpty", QString(), QStringLiteral("   "), true},
        VerifyCase{"BlankStoredRejectsText", QStringLiteral("a"), QStringLiteral("   "), false},
        VerifyCase{"SentinelAcceptsEmpty", QStringLiteral("  "), Sentinel, true},
        VerifyCase{"SentinelRejectsText", QStringLiteral("a"), Sentinel, false},
        VerifyCase{"SentinelLowerAcceptsEmpty", QString(), Sentinel.toLower(), true},
        VerifyCase{"SentinelLowerRejectsText", QStringLiteral("0"), Sentinel.toLower(), false},
        VerifyCase{"LegacyExact", QStringLiteral("Clave€1"), LegacyClave, true},
        VerifyCase{"LegacyCaseAndBlanks", QStringLiteral(" cLAVE€1 "), LegacyClave, true},
        VerifyCase{"LegacyLowerHex", QStringLiteral("Clave€1"), LegacyClave.toLower(), true},
        VerifyCase{"LegacyPrefixRejected", QStringLiteral("Clave€"), LegacyClave, false},
        VerifyCase{"LegacyFifteenCharacters", QStringLiteral("ABCDEFGHIJKLMNO"), LegacyFull, true},
        VerifyCase{"LegacyEmptyFromFirstByte", QString(), QStringLiteral("74") + LegacyClave.mid(2),
                   true},
        VerifyCase{"LegacyEmptyRejectsText", QStringLiteral("C"),
                   QStringLiteral("74") + LegacyClave.mid(2), false},
        VerifyCase{"PlainCaseAndBlanks", QStringLiteral("  SECRETO "), QStringLiteral("secreto"),
                   true},
        VerifyCase{"PlainInnerBlank", QStringLiteral("sec reto"), QStringLiteral("secreto"), false},
        VerifyCase{"PlainStoredTrimmed", QStringLiteral("secreto"), QStringLiteral("\tsecreto  "),
                   true},
        // Any value of 30 characters is read as legacy, even if meant as plain text.
        VerifyCase{"ThirtyCharactersAreLegacy", QStringLiteral("abcdefghijklmnopqrstuvwxyz1234"),
                   QStringLiteral("abcdefghijklmnopqrstuvwxyz1234"), false}),
    [](const testing::TestParamInfo<VerifyCase>& AInfo) { return std::string(AInfo.param.Name); });

// 29 characters is 2 for "S$", 8 salt digits, 1 for "$" and 18 digest digits, which puts the
// second "$" at index 10. The loop samples salt and digest positions for upper-case hex.
TEST(HashPasswordTest, WritesTheSaltedForm) {
    const QString stored = HashPasswordSHA256(QStringLiteral("Clave-ñ"));
    ASSERT_EQ(stored.size(), 29) << stored.toStdString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("S$"))) << stored.toStdString();
    EXPECT_EQ(stored[10], u'$') << stored.toStdString();
    for (const qsizetype i : {2, 3, 4, 5, 6, 7, 8, 9, 11, 20, 28})
        EXPECT_TRUE(QStringLiteral("0123456789ABCDEF").contains(stored[i]))
            << "position " << i << " of " << stored.toStdString();
}

// Known answer: "S$" + salt + "$" + the first 18 hex digits of
// SHA-256("0a1b2c3d:SECRETO:" + master secret), upper-cased (computed with Python's hashlib).
TEST(HashPasswordTest, GivenSaltGivesTheKnownForm) {
    // The typed " secreto " is trimmed and upper-cased, giving the "SECRETO" in the formula above,
    // and the lower-case salt "0a1b2c3d" comes out upper-cased in the stored value.
    EXPECT_EQ(HashPasswordWithSalt(QStringLiteral("0a1b2c3d"), QStringLiteral(" secreto ")),
              QStringLiteral("S$0A1B2C3D$0DF970424BEA8C317C"));
}

TEST(HashPasswordTest, FreshSaltEveryTimeAndBothVerify) {
    const QString first = HashPasswordSHA256(QStringLiteral(" Clave-ñ "));
    const QString second = HashPasswordSHA256(QStringLiteral("Clave-ñ"));
    // Characters 2 to 9 are the salt, so two calls must pick different salts even for passwords
    // that verify alike.
    EXPECT_NE(first.mid(2, 8), second.mid(2, 8));
    for (const QString& stored : {first, second}) {
        EXPECT_TRUE(VerifyPassword(QStringLiteral("CLAVE-ñ"), stored)) << stored.toStdString();
        EXPECT_FALSE(VerifyPassword(QStringLiteral("CLAVE-Ñ"), stored)) << stored.toStdString();
    }
}

// "   " trims to an empty password, so the stored value accepts only blank input and not an empty
// stored string's rules.
TEST(HashPasswordTest, BlankPasswordHashesToAValueThatNeedsIt) {
    const QString stored = HashPasswordSHA256(QStringLiteral("   "));
    EXPECT_TRUE(VerifyPassword(QString(), stored));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("x"), stored));
}

// One row of the decode table: a stored value and the text DecodeLegacyPassword must give for it.
struct DecodeCase {
    const char* Name;
    QString Stored;
    QString Expected;
};

void PrintTo(const DecodeCase& ARow, std::ostream* AOut) {
    *AOut << ARow.Name;
}

class DecodeLegacyPasswordTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeLegacyPasswordTest, Decodes) {
    EXPECT_EQ(DecodeLegacyPassword(GetParam().Stored), GetParam().Expected);
}

// Trimming comes before the length test: " \t" plus 30 digits plus "\n" still decodes, while 29
// digits or any other length comes back as trimmed plain text. The decoded bytes are read as
// Windows-1252, and a byte that code page leaves unassigned keeps its C1 control code point.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeLegacyPasswordTest,
    testing::Values(DecodeCase{"EuroFromWindows1252", LegacyClave, QStringLiteral("Clave€1")},
                    DecodeCase{"Trimmed", QStringLiteral(" \t") + LegacyClave + u'\n',
                               QStringLiteral("Clave€1")},
                    DecodeCase{"FullLength", LegacyFull, QStringLiteral("abcdefghijklmno")},
                    // Bytes 80 81 9F E9 41: the euro sign, an unassigned byte kept as its C1
                    // control, Y with diaeresis, e acute and A.
                    DecodeCase{"HighBytes", QStringLiteral("F4DB8BE92A57190072514D12007842"),
                               QStringLiteral("€\u0081Ÿé") + u'A'},
                    DecodeCase{"SentinelIsEmpty", Sentinel, QString()},
                    // Non-hexadecimal pairs read as byte 0; at position 3 that equals the sentinel.
                    DecodeCase{"NonHexPairs", QString(30, u'z'), QStringLiteral("tZ\x14")},
                    DecodeCase{"OtherLengthIsPlainText", QStringLiteral("  mi clave "),
                               QStringLiteral("mi clave")},
                    DecodeCase{"TwentyNineIsPlainText", LegacyClave.left(29),
                               LegacyClave.left(29)}),
    [](const testing::TestParamInfo<DecodeCase>& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
