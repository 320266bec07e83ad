/*
 * Tests conversion between TDBConnectionConfig and its key=value plaintext. CreateDefault supplies
 * the values used when a key is absent or its value is refused. BuildConfigPlaintext writes CR LF
 * lines in a fixed key order as UTF-8 and leaves out empty text. ParseConfigPlaintext reads line
 * by line, and each key has its own acceptance rule. The last test builds and then parses a record
 * and expects every field back unchanged.
 */
#include "SecurityTestSupport.h"

#include "ConfigText.h"
#include "uSecurityCrypto.h"

using clinic::security::BuildConfigPlaintext;
using clinic::security::ParseConfigPlaintext;

namespace {

const QString BaseDir = QStringLiteral("/opt/clinica/");

TEST(CreateDefaultTest, HoldsTheDefaults) {
    const TDBConnectionConfig config = CreateDefault(BaseDir);
    EXPECT_EQ(config.Host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(config.Port, 3306);
    EXPECT_EQ(config.Database, QStringLiteral("merolan"));
    EXPECT_EQ(config.Username, QStringLiteral("root"));
    EXPECT_EQ(config.Password, QString());
    EXPECT_EQ(config.VendorLib, QStringLiteral("/opt/clinica/libmariadb.so.3"));
    EXPECT_EQ(config.InactivityMinutes, 10);
    EXPECT_FALSE(config.PrivacyMaskDefault);
}

// The separator is added only when the base lacks one; an empty base leaves just a leading slash.
TEST(CreateDefaultTest, AppendsASeparatorOnlyWhenMissing) {
    EXPECT_EQ(CreateDefault(QStringLiteral("/opt/clinica")).VendorLib,
              QStringLiteral("/opt/clinica/libmariadb.so.3"));
    EXPECT_EQ(CreateDefault(QString()).VendorLib, QStringLiteral("/libmariadb.so.3"));
}

TEST(BuildConfigPlaintextTest, WritesKeysInOrderWithCrLf) {
    TDBConnectionConfig config = CreateDefault(BaseDir);
    config.Host = QStringLiteral("  db1  ");
    config.Port = -5;
    config.Password = QStringLiteral(" p=ñ ");
    config.InactivityMinutes = 0;
    config.PrivacyMaskDefault = true;
    // Host is trimmed, Password is written as is with its blanks and '=', zero and negative
    // numbers are written, and true becomes 1.
    EXPECT_EQ(BuildConfigPlaintext(config),
              QStringLiteral("Host=db1\r\nPort=-5\r\nDatabase=merolan\r\nUsername=root\r\n"
                             "Password= p=ñ \r\nVendorLib=/opt/clinica/libmariadb.so.3\r\n"
                             "InactivityMinutes=0\r\nPrivacyMaskDefault=1\r\n")
                  .toUtf8());
}

TEST(BuildConfigPlaintextTest, OmitsEmptyValues) {
    // A default-constructed record has empty texts and zero numbers, so only the numeric and bool
    // lines remain; the blank-only Host trims to empty and is dropped.
    TDBConnectionConfig config;
    config.Host = QStringLiteral(" \t ");
    EXPECT_EQ(BuildConfigPlaintext(config),
              QByteArray("Port=0\r\nInactivityMinutes=0\r\nPrivacyMaskDefault=0\r\n"));
}

struct ParseCase {
    const char* Name;
    QByteArray Plaintext;
    TDBConnectionConfig Expected;
};

void PrintTo(const ParseCase& ARow, std::ostream* AOut) {
    *AOut << ARow.Name;
}

class ParseConfigPlaintextTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseConfigPlaintextTest, ReadsEachKeyByItsRule) {
    const TDBConnectionConfig actual = ParseConfigPlaintext(GetParam().Plaintext, BaseDir);
    const TDBConnectionConfig& expected = GetParam().Expected;
    EXPECT_EQ(actual.Host, expected.Host);
    EXPECT_EQ(actual.Port, expected.Port);
    EXPECT_EQ(actual.Database, expected.Database);
    EXPECT_EQ(actual.Username, expected.Username);
    EXPECT_EQ(actual.Password, expected.Password);
    EXPECT_EQ(actual.VendorLib, expected.VendorLib);
    EXPECT_EQ(actual.InactivityMinutes, expected.InactivityMinutes);
    EXPECT_EQ(actual.PrivacyMaskDefault, expected.PrivacyMaskDefault);
}

// Builds an expected record that differs from the defaults only in the fields the lambda sets.
template <typename Change> TDBConnectionConfig Defaults(Change AChange) {
    TDBConnectionConfig config = CreateDefault(BaseDir);
    AChange(config);
    return config;
}

TDBConnectionConfig Defaults() {
    return CreateDefault(BaseDir);
}

// Keys match case-insensitively but must be followed directly by '='. Only the first line for a
// key counts, even when its value is refused: "Port=" keeps the default and "Port=7" is never
// read. Numbers allow an optional '-' and digits only, so '+', blanks or a lone '-' are refused.
// PrivacyMaskDefault is true only for exactly "1", and an empty text value keeps the default.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseConfigPlaintextTest,
    testing::Values(
        ParseCase{"EmptyTextGivesDefaults", "", Defaults()},
        ParseCase{
            "AllKeys",
            "Host=db.clinica\r\nPort=3307\r\nDatabase=salud\r\nUsername=med\r\n"
            "Password=x\r\nVendorLib=/lib/m.so\r\nInactivityMinutes=15\r\n"
            "PrivacyMaskDefault=1\r\n",
            TDBConnectionConfig{"db.clinica", 3307, "salud", "med", "x", "/lib/m.so", 15, true}},
        ParseCase{"KeyCaseIgnored", "host=h1\r\nPORT=1\r\nprivacymaskdefault=1",
                  Defaults([](auto& c) {
                      c.Host = "h1";
                      c.Port = 1;
                      c.PrivacyMaskDefault = true;
                  })},
        ParseCase{"FirstLineWins", "Host=first\r\nHost=second\r\nPort=\r\nPort=7",
                  Defaults([](auto& c) { c.Host = "first"; })},
        ParseCase{"EmptyTextValueKeepsDefault",
                  "Host=\r\nDatabase=\r\nUsername=\r\nVendorLib=", Defaults()},
        ParseCase{"ValueNotTrimmedOnRead", "Host= h \r\nPassword=  pw  ", Defaults([](auto& c) {
                      // Values are trimmed only when written, never when read, so " h " stays as
                      // it is.
                      c.Host = " h ";
                      c.Password = "  pw  ";
                  })},
        ParseCase{"PasswordKeepsEquals",
                  "Password=a=b=", Defaults([](auto& c) { c.Password = "a=b="; })},
        ParseCase{"LoneLfAndLoneCrSplit", "Password=ab\ncd\rHost=h\rDatabase=d\n",
                  Defaults([](auto& c) {
                      // A lone LF or a lone CR ends a line, so Password stops at "ab", and "cd" is
                      // a line with no key.
                      c.Password = "ab";
                      c.Host = "h";
                      c.Database = "d";
                  })},
        ParseCase{"KeyNeedsEqualsRightAfter", "Host =h\r\nHostname=x\r\nXHost=y", Defaults()},
        ParseCase{"PrivacyOnlyForExactOne", "PrivacyMaskDefault=true", Defaults()},
        ParseCase{"PrivacyBlankBeforeOne", "PrivacyMaskDefault= 1", Defaults()},
        ParseCase{"PrivacyOneWithTrailer", "PrivacyMaskDefault=1 ", Defaults()},
        ParseCase{"InactivityZeroAndNegativeKept", "InactivityMinutes=0\r\nPort=-5",
                  Defaults([](auto& c) {
                      // Zero and negative values are kept; there is no range check beyond 32 bits.
                      c.InactivityMinutes = 0;
                      c.Port = -5;
                  })},
        ParseCase{"InactivityNegative", "InactivityMinutes=-5",
                  Defaults([](auto& c) { c.InactivityMinutes = -5; })},
        ParseCase{"PortNotANumber", "Port=abc\r\nInactivityMinutes=1x", Defaults()},
        ParseCase{"Int32Limits", "Port=2147483647\r\nInactivityMinutes=-2147483648",
                  Defaults([](auto& c) {
                      c.Port = 2147483647;
                      // Written as -2147483647 - 1 because the literal 2147483648 does not fit in
                      // int; the exact 32-bit limits are accepted, and one past either limit keeps
                      // the default.
                      c.InactivityMinutes = qint32(-2147483647 - 1);
                  })},
        ParseCase{"Int32Overflow", "Port=2147483648\r\nInactivityMinutes=-2147483649", Defaults()},
        ParseCase{"HugeNumber", "Port=99999999999999999999999", Defaults()},
        ParseCase{"SignOrBlanksRejected", "Port=+1\r\nInactivityMinutes= 5", Defaults()},
        ParseCase{"LoneMinusRejected", "Port=-\r\nInactivityMinutes=", Defaults()},
        ParseCase{"Utf8Values", "Username=Ñoño\r\nPassword=€uro", Defaults([](auto& c) {
                      c.Username = QStringLiteral("Ñoño");
                      c.Password = QStringLiteral("€uro");
                  })}),
    [](const testing::TestParamInfo<ParseCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(ConfigPlaintextTest, RoundTripKeepsEveryField) {
    TDBConnectionConfig config{QStringLiteral("10.0.0.7"),
                               13306,
                               QStringLiteral("clinica_ñ"),
                               QStringLiteral("médico"),
                               QStringLiteral(" c=la\tve "),
                               QStringLiteral("/usr/lib/libmariadb.so.3"),
                               -1,
                               true};
    // Password with a tab, '=' and outer blanks, non-ASCII text and a negative InactivityMinutes
    // all survive; Host has no blanks, since it would be trimmed on write.
    EXPECT_EQ(ParseConfigPlaintext(BuildConfigPlaintext(config), BaseDir), config);
}

} // namespace
