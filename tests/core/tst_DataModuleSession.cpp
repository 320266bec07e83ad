// The session fields at creation, the workstation identity and the inactivity limit, on a
// clock the tests advance.
#include "CoreTestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Tests here get the data module from CreateDataModule() in DataModuleTest, with the fixture's
// FClock and FEnvironment. The clock moves only when a test calls Advance.
class DataModuleSession : public DataModuleTest {};

// A fresh module has no doctor signed in. The ID is -1, the name is the sign-in placeholder, and
// the specialty and number are empty. The workstation name and address are the ones the fixture's
// default host identity gives.
TEST_F(DataModuleSession, StartsSignedOut) {
    const auto dm = CreateDataModule();
    EXPECT_EQ(dm->CurrentDoctorID(), -1);
    EXPECT_EQ(dm->CurrentDoctorName(), QStringLiteral("SIN AUTENTICAR"));
    EXPECT_EQ(dm->CurrentDoctorSpecialty(), QString());
    EXPECT_EQ(dm->CurrentDoctorColegiado(), QString());
    EXPECT_EQ(dm->LocalPCName(), QStringLiteral("PC-PRUEBAS"));
    EXPECT_EQ(dm->LocalIP4(), QStringLiteral("10.20.30.40"));
}

// One expiry row holds the limit in minutes, the milliseconds the clock advances after creation,
// and whether the session must then count as expired.
struct ExpiryCase {
    const char* Label;
    qint32 Minutes;
    quint64 ElapsedMs;
    bool Expired;
};

// Makes gtest print a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const ExpiryCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Label;
}

class SessionExpiry : public DataModuleTest, public ::testing::WithParamInterface<ExpiryCase> {};

// The config is copied, changed and set back, so only the inactivity limit differs from the
// defaults. The clock advances from creation, which counts as the last activity.
TEST_P(SessionExpiry, CountsWholeSecondsSinceLastActivity) {
    const auto dm = CreateDataModule();
    TDBConnectionConfig config = dm->Config();
    config.InactivityMinutes = GetParam().Minutes;
    dm->SetConfig(config);
    FClock->Advance(GetParam().ElapsedMs);
    EXPECT_EQ(dm->IsSessionExpired(), GetParam().Expired);
}

// With a 10-minute limit, 600,000 ms is the threshold. At 599,999 ms only 599 whole seconds have
// passed, so the session is not expired. At 600,000 ms it is expired, so reaching the limit
// exactly counts. A limit of zero or below never expires, even after 100 days.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionExpiry,
    ::testing::Values(ExpiryCase{"zero_minutes_never", 0, 100ull * 24 * 3600 * 1000, false},
                      ExpiryCase{"negative_minutes_never", -5, 100ull * 24 * 3600 * 1000, false},
                      ExpiryCase{"just_created", 10, 0, false},
                      ExpiryCase{"599_999_seconds", 10, 599'999, false},
                      ExpiryCase{"600_000_seconds", 10, 600'000, true},
                      ExpiryCase{"one_minute_limit", 1, 60'000, true},
                      ExpiryCase{"a_year_later", 10, 365ull * 24 * 3600 * 1000, true}),
    [](const auto& AInfo) { return std::string(AInfo.param.Label); });

// TouchActivity at 599,000 ms restarts the count from that moment. Another 599,999 ms is still
// inside the limit. One more millisecond makes 600,000 ms since the touch, and the session
// expires.
TEST_F(DataModuleSession, ActivityRestartsThePeriod) {
    const auto dm = CreateDataModule();
    TDBConnectionConfig config = dm->Config();
    config.InactivityMinutes = 10;
    dm->SetConfig(config);
    FClock->Advance(599'000);
    dm->TouchActivity();
    FClock->Advance(599'999);
    EXPECT_FALSE(dm->IsSessionExpired());
    FClock->Advance(1);
    EXPECT_TRUE(dm->IsSessionExpired());
}

// Name and Address are what the fake host lookup returns, and nullopt stands for a lookup that
// yields nothing. The Expected fields are what the module must report.
struct IdentityCase {
    const char* Label;
    std::optional<QString> Name;
    std::optional<QString> Address;
    QString ExpectedName;
    QString ExpectedAddress;
};

void PrintTo(const IdentityCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Label;
}

class WorkstationIdentity : public DataModuleTest,
                            public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(WorkstationIdentity, NameCutAndFallbacks) {
    // The fake identity is placed in FEnvironment before CreateDataModule, so the new module reads
    // it.
    FEnvironment.Identity = std::make_shared<FakeHostIdentity>(GetParam().Name, GetParam().Address);
    const auto dm = CreateDataModule();
    EXPECT_EQ(dm->LocalPCName(), GetParam().ExpectedName);
    EXPECT_EQ(dm->LocalIP4(), GetParam().ExpectedAddress);
}

// Forty has 40 characters. Only its first 30 are kept.
const QString Forty = QStringLiteral("ESTACION-DE-TRABAJO-CONSULTA-NUMERO-0040");
// 29 units, then a character outside the Basic Multilingual Plane (two units) at the cut.
const QString PairAtCut = QStringLiteral("A").repeated(29) + QString::fromUtf16(u"\U0001F600Z");

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkstationIdentity,
    ::testing::Values(IdentityCase{"forty_characters_cut_to_thirty", Forty,
                                   QStringLiteral("192.168.1.20"), Forty.left(30),
                                   QStringLiteral("192.168.1.20")},
                      IdentityCase{"surrogate_pair_never_split", PairAtCut,
                                   QStringLiteral("10.0.0.1"), QStringLiteral("A").repeated(29),
                                   QStringLiteral("10.0.0.1")},
                      IdentityCase{"no_name_and_failing_resolver", std::nullopt, std::nullopt,
                                   QStringLiteral("CONSULTA-PC"), QStringLiteral("127.0.0.1")},
                      IdentityCase{"empty_name_and_empty_address", QString(), QString(),
                                   QStringLiteral("CONSULTA-PC"), QStringLiteral("127.0.0.1")}),
    [](const auto& AInfo) { return std::string(AInfo.param.Label); });

// Runs against the real machine. A non-empty host name is required. The address is optional and is
// checked only when present, as four dot-separated groups of one to three digits; the pattern does
// not limit a group to 255.
TEST(PlatformWorkstation, GivesAShortNameAndADottedAddress) {
    const std::optional<QString> name = PlatformHostIdentity().ComputerName();
    ASSERT_TRUE(name.has_value()) << "this machine has a host name";
    EXPECT_FALSE(name->isEmpty());
    if (const std::optional<QString> address = PlatformHostIdentity().FirstIPv4()) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"))
                        .match(*address)
                        .hasMatch())
            << address->toStdString();
    }
}

} // namespace
