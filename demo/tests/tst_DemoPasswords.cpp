// The password forms the demo writes, checked against the security unit that reads them.
// Expected legacy values were computed apart from this code, with python3: the password in
// Windows-1252, padded with NULs to 15 bytes, each byte XOR key XOR 0x20, in hexadecimal.
#include "PasswordForms.h"
#include "DemoOptions.h"
#include "Practitioners.h"

#include "uSecurityCrypto.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace demo;

namespace {

// One legacy case: a typed password and the 30 hex digits stored for its 15 encoded bytes.
struct LegacyCase {
    const char* Name;
    QString Password;
    QString Expected;
};

void PrintTo(const LegacyCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Name;
}

class LegacyEncoding : public testing::TestWithParam<LegacyCase> {};

// Checks every direction of the round trip: encoding gives the expected hex, decoding returns the
// password, and verification accepts it but refuses it with one more character.
TEST_P(LegacyEncoding, MatchesTheFormTheSignInDecodes) {
    const LegacyCase& c = GetParam();
    const std::optional<QString> stored = encodeLegacyPassword(c.Password);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, c.Expected);
    EXPECT_EQ(DecodeLegacyPassword(*stored), c.Password);
    EXPECT_TRUE(VerifyPassword(c.Password, *stored));
    EXPECT_FALSE(VerifyPassword(c.Password + u'x', *stored));
}

// Each NUL padding byte becomes key XOR 0x20, which depends only on its position, so every padded
// case ends in the same hex digits, and the fifteen-character case, with no padding, ends
// differently.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyEncoding,
    testing::Values(LegacyCase{"Ascii", QStringLiteral("pediatra"),
                               QStringLiteral("043F70690A236B6172514D12007842")},
                    LegacyCase{"Latin1Letters", QStringLiteral("ñandú"),
                               QStringLiteral("853B7A649157190072514D12007842")},
                    LegacyCase{"EuroFromTheHighBlock", QStringLiteral("Clave€1"),
                               QStringLiteral("373675760ED7280072514D12007842")},
                    LegacyCase{"FifteenCharactersNoPadding", QStringLiteral("abcdefghijklmno"),
                               QStringLiteral("153877640E317E681B3B267E6D162D")}));

// Refused in turn: 16 characters overflow the 15 bytes, a CJK character has no Windows-1252 byte,
// and an embedded NUL could not be told apart from padding.
TEST(LegacyEncoding, RefusesWhatTheFormCannotHold) {
    EXPECT_FALSE(encodeLegacyPassword(QStringLiteral("abcdefghijklmnop")).has_value());
    EXPECT_FALSE(encodeLegacyPassword(QStringLiteral("clave\u65e5")).has_value());
    EXPECT_FALSE(encodeLegacyPassword(QStringLiteral("a") + QChar(0) + u'b').has_value());
    // Unassigned code-page bytes travel as the C1 control of the same number and come back.
    const auto controlByte = encodeLegacyPassword(QString(QChar(0x81)));
    ASSERT_TRUE(controlByte.has_value());
    EXPECT_EQ(DecodeLegacyPassword(*controlByte), QString(QChar(0x81)));
}

// The sentinel is the legacy encoding of an empty password, and two blanks also verify against it,
// so typed blanks count as no password at all.
TEST(BlankSentinel, IsTheLegacyFormOfNoPasswordAndAcceptsOnlyThat) {
    const QString sentinel = blankSentinel();
    EXPECT_EQ(sentinel, QStringLiteral("745A14006B57190072514D12007842"));
    EXPECT_TRUE(VerifyPassword(QString(), sentinel));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("  "), sentinel));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("x"), sentinel));
}

// The salted form is 29 upper-case characters starting "S$", and it depends only on password and
// seed. Verification ignores surrounding blanks and letter case, so " aspe2025 " matches
// "Aspe2025" while "Aspe2024" does not.
TEST(SaltedPassword, VerifiesAndIsRepeatableForTheSameSeed) {
    const QString stored = saltedPassword(QStringLiteral("Aspe2025"), 42);
    EXPECT_EQ(stored.size(), 29);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("S$")));
    EXPECT_EQ(stored, stored.toUpper());
    EXPECT_EQ(stored, saltedPassword(QStringLiteral("Aspe2025"), 42));
    EXPECT_NE(stored, saltedPassword(QStringLiteral("Aspe2025"), 43));
    EXPECT_TRUE(VerifyPassword(QStringLiteral(" aspe2025 "), stored));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("Aspe2024"), stored));
}

} // namespace

namespace {

// demo/README.md is what people trying the demo read: its table must name every account
// with the password the demo really stores for it.
TEST(DemoAccounts, ReadmeListsEveryAccountWithItsPassword) {
    QFile readme(QStringLiteral(DEMO_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly)) << DEMO_README;
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(u'\n');
    // rowOf returns the first README table line (one starting with '|') that contains the name, or
    // an empty string when there is none.
    const auto rowOf = [&](const QString& AName) {
        for (const QString& line : lines)
            if (line.startsWith(u'|') && line.contains(AName))
                return line;
        return QString();
    };
    // For every demo practitioner the row must exist and show the password in backticks, or
    // "(none)" when it is empty, and the stored form made with DefaultSeed must verify that same
    // password.
    for (const DemoPractitioner& p : demoPractitioners()) {
        const QString name = QString::fromUtf8(p.Name.data(), qsizetype(p.Name.size()));
        const QString password = QString::fromUtf8(p.Password.data(), qsizetype(p.Password.size()));
        const QString row = rowOf(name);
        ASSERT_FALSE(row.isEmpty()) << p.Name;
        EXPECT_TRUE(
            row.contains(password.isEmpty() ? QStringLiteral("(none)") : u'`' + password + u'`'))
            << row.toStdString();
        EXPECT_TRUE(VerifyPassword(password, storedPassword(p, DefaultSeed))) << p.Name;
    }
    // The Administrator row is checked on its own, against AdministratorPassword.
    const QString admin = rowOf(QStringLiteral("Administrator"));
    EXPECT_TRUE(admin.contains(u'`' + QString::fromUtf8(AdministratorPassword.data()) + u'`'))
        << admin.toStdString();
}

} // namespace
