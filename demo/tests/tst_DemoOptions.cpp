// Command-line options: the sizes, overrides and defaults, and a clear message for every
// option the generator cannot use.
#include "DemoOptions.h"

#include <gtest/gtest.h>

using namespace demo;

namespace {

// The list gets a leading program name, as an argv-style list carries one, so the test arguments
// start at the second position; "StrayArgument" below shows that a bare word in that later
// position is refused.
ParsedOptions parse(QStringList AArguments) {
    AArguments.prepend(QStringLiteral("demo-practice"));
    return parseDemoOptions(AArguments);
}

// With no arguments the small size applies, and the fixed default date and seed keep every run the
// same.
TEST(DemoOptions, DefaultsToTheSmallPracticeOnAFixedDate) {
    const ParsedOptions parsed = parse({});
    ASSERT_TRUE(parsed.Options) << parsed.Message.toStdString();
    const DemoOptions& options = *parsed.Options;
    EXPECT_EQ(options.Counts.Patients, 300);
    EXPECT_EQ(options.Counts.Audit, 3000);
    EXPECT_EQ(dayNumber(options.Today), dayNumber(DefaultToday));
    EXPECT_EQ(options.Seed, DefaultSeed);
    EXPECT_TRUE(options.WithSchema);
    EXPECT_TRUE(options.OutPath.isEmpty());
}

// "large" sets all counts first, and only the options named after it replace their own counts:
// Patients becomes 50 and Sections becomes an explicit 0, which is kept, while Visits stays at the
// large size's 500000.
TEST(DemoOptions, OverridesApplyOnTopOfTheSize) {
    const ParsedOptions parsed =
        parse({"--size", "large", "--patients", "50", "--sections", "0", "--today", "2024-02-29",
               "--seed", "9", "--no-schema", "--out", "x.sql"});
    ASSERT_TRUE(parsed.Options) << parsed.Message.toStdString();
    const DemoOptions& options = *parsed.Options;
    EXPECT_EQ(options.Size, DemoSize::Large);
    EXPECT_EQ(options.Counts.Patients, 50);
    EXPECT_EQ(options.Counts.Sections, 0);
    EXPECT_EQ(options.Counts.Visits, 500000);
    // Dates are compared through dayNumber; 2024-02-29 is a real leap day, unlike the 2025-02-29
    // refused below.
    EXPECT_EQ(dayNumber(options.Today), dayNumber(CivilDate{2024, 2, 29}));
    EXPECT_EQ(options.Seed, 9u);
    EXPECT_FALSE(options.WithSchema);
    EXPECT_EQ(options.OutPath, QStringLiteral("x.sql"));
}

// MessagePart is only a substring the message must contain, so the wording around it may change
// without breaking the case.
struct BadOption {
    const char* Name;
    QStringList Arguments;
    const char* MessagePart;
};

void PrintTo(const BadOption& ACase, std::ostream* AOut) {
    *AOut << ACase.Name;
}

class BadOptions : public testing::TestWithParam<BadOption> {};

// A refusal leaves Options empty and is not reported as a request for help.
TEST_P(BadOptions, AreRefusedWithAMessage) {
    const ParsedOptions parsed = parse(GetParam().Arguments);
    EXPECT_FALSE(parsed.Options.has_value());
    EXPECT_FALSE(parsed.HelpRequested);
    EXPECT_TRUE(parsed.Message.contains(QLatin1String(GetParam().MessagePart)))
        << parsed.Message.toStdString();
}

// Worked limits: counts run from 0 to 20000000, so 20000001 fails; 10 visits allow 6 × 10 = 60
// sections, so 61 fails; 0 patients with the default visits leaves the visits no one to belong to.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOptions,
    testing::Values(
        BadOption{"UnknownSize", {"--size", "medium"}, "unknown size 'medium'"},
        BadOption{"UnknownOption", {"--pacientes", "3"}, "pacientes"},
        BadOption{"MissingValue", {"--patients"}, "patients"},
        BadOption{"NegativeCount", {"--patients", "-3"}, "--patients wants a whole number"},
        BadOption{"CountWithUnit", {"--visits", "10k"}, "--visits wants a whole number"},
        BadOption{"CountTooLarge", {"--audit", "20000001"}, "from 0 to 20000000"},
        BadOption{"NoSuchDay", {"--today", "2025-02-29"}, "--today wants a date"},
        BadOption{"DateInOtherOrder", {"--today", "02/06/2025"}, "--today wants a date"},
        BadOption{"SeedNotANumber", {"--seed", "abc"}, "--seed wants a whole number"},
        BadOption{"TooManySections", {"--visits", "10", "--sections", "61"}, "at most 6 per visit"},
        BadOption{"VisitsWithoutPatients", {"--patients", "0"}, "at least one patient"},
        BadOption{"SchemaTwice", {"--schema", "a.sql", "--no-schema"}, "contradict"},
        BadOption{"EmptyOutputName", {"--out", ""}, "--out wants a file name"},
        BadOption{"StrayArgument", {"small"}, "unexpected argument 'small'"}));

// --help is reported through HelpRequested, and Message then holds the usage text that names the
// options.
TEST(DemoOptions, HelpIsNotAnError) {
    const ParsedOptions parsed = parse({"--help"});
    EXPECT_TRUE(parsed.HelpRequested);
    EXPECT_TRUE(parsed.Message.contains(QLatin1String("--today")));
}

} // namespace
