// The same options give the same script, byte for byte; the seed and the reference date
// change it.
#include "PracticeGenerator.h"

#include <gtest/gtest.h>

using namespace demo;

namespace {

// Small counts keep the script quick to build. AExtra is appended after the fixed options, so a
// test can add a seed, a reference date or --no-schema.
std::string scriptFor(QStringList AExtra) {
    QStringList arguments{"demo-practice",
                          "--patients",
                          "40",
                          "--visits",
                          "120",
                          "--sections",
                          "300",
                          "--appointments",
                          "50",
                          "--documents",
                          "10",
                          "--invoices",
                          "30",
                          "--audit",
                          "200"};
    arguments += AExtra;
    const ParsedOptions parsed = parseDemoOptions(arguments);
    if (!parsed.Options)
        throw std::runtime_error(parsed.Message.toStdString());
    std::string script;
    SqlOutput out(script);
    generatePractice(*parsed.Options, out);
    // Flushes so that all the output is in the string before it is compared.
    out.flush();
    return script;
}

TEST(Determinism, SameOptionsGiveTheSameScript) {
    const std::string first = scriptFor({});
    const std::string second = scriptFor({});
    ASSERT_GT(first.size(), 100000u);
    // Compare without printing megabytes on failure: the first difference is what matters.
    const auto mismatch = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    EXPECT_TRUE(mismatch.first == first.end() && mismatch.second == second.end())
        << "first difference at byte " << (mismatch.first - first.begin()) << ": "
        << std::string(mismatch.first, first.end()).substr(0, 120);
}

// A different seed or reference date must change the script, and the reference date must be
// written into the script's text.
TEST(Determinism, SeedAndReferenceDateChangeTheData) {
    const std::string base = scriptFor({});
    EXPECT_NE(base, scriptFor({"--seed", "7"}));
    const std::string later = scriptFor({"--today", "2026-01-15"});
    EXPECT_NE(base, later);
    EXPECT_NE(later.find("reference date 2026-01-15"), std::string::npos);
}

// The CREATE TABLE for gm_pacientes must come before the first INSERT, and with --no-schema no
// CREATE TABLE may appear at all.
TEST(Determinism, SchemaComesFirstUnlessLeftOut) {
    const std::string withSchema = scriptFor({});
    const std::size_t create = withSchema.find("CREATE TABLE gm_pacientes");
    ASSERT_NE(create, std::string::npos);
    EXPECT_LT(create, withSchema.find("INSERT INTO"));
    EXPECT_EQ(scriptFor({"--no-schema"}).find("CREATE TABLE"), std::string::npos);
}

} // namespace
