// The named-parameter parser: which colons are parameters, what the server receives, and
// which names each placeholder takes.
#include "CoreTestSupport.h"
#include "NamedStatement.h"

#include <gtest/gtest.h>

namespace {

// Text is what the server receives, with one ? per parameter. Placeholders holds the name behind
// each ? in order and as spelled. Names holds each distinct name once, in first-seen order, and
// compares names without regard to case.
struct ParseCase {
    const char* Label;
    QString Sql;
    QString Text;
    QStringList Placeholders;
    QStringList Names;
};

void PrintTo(const ParseCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Label;
}

// Parsing needs no connection, so each case runs without a data-module fixture.
class NamedStatementParse : public ::testing::TestWithParam<ParseCase> {};

// All three outputs are compared, so a case fails if the text is right but a placeholder is
// missing or out of order.
TEST_P(NamedStatementParse, RewritesParametersOnly) {
    const ParseCase& c = GetParam();
    const NamedStatement parsed = ParseNamedStatement(c.Sql);
    EXPECT_EQ(parsed.Text, c.Text);
    EXPECT_EQ(parsed.Placeholders, c.Placeholders);
    EXPECT_EQ(parsed.Names, c.Names);
}

// Builds the text from a UTF-16 literal, so non-ASCII cases do not depend on how narrow literals
// are encoded.
QString S(const char16_t* AText) {
    return QString::fromUtf16(AText);
}

// A parameter is a colon followed by ASCII letters, digits or underscores. Each use gets its own
// ?, but :lf, :lf, :LF and :lf add only "lf" to Names. Colons inside single quotes, double quotes,
// backticks and comments stay as written. A doubled quote and a backslash escape stay inside a
// single-quoted literal, but a backslash is plain inside backticks. "--" starts a comment only
// when a blank follows, so "5--:x" is minus minus. An unterminated literal or comment takes the
// rest of the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedStatementParse,
    ::testing::Values(
        ParseCase{"no_parameters", "SELECT 1", "SELECT 1", {}, {}},
        ParseCase{"simple",
                  "SELECT * FROM t WHERE ID = :id",
                  "SELECT * FROM t WHERE ID = ?",
                  {"id"},
                  {"id"}},
        ParseCase{"name_with_digits_and_underscore",
                  "x = :solo_pac2 AND y=:h",
                  "x = ? AND y=?",
                  {"solo_pac2", "h"},
                  {"solo_pac2", "h"}},
        ParseCase{"at_end_and_at_start", ":a,:b", "?,?", {"a", "b"}, {"a", "b"}},
        ParseCase{"repeated_name_is_one_parameter",
                  "(:f = '' OR a LIKE :lf OR b LIKE :lf OR c LIKE :LF OR d LIKE :lf)",
                  "(? = '' OR a LIKE ? OR b LIKE ? OR c LIKE ? OR d LIKE ?)",
                  {"f", "lf", "lf", "LF", "lf"},
                  {"f", "lf"}},
        ParseCase{"colon_in_single_quotes",
                  "CONCAT(HORAINI, ':', MININI) AS HORA",
                  "CONCAT(HORAINI, ':', MININI) AS HORA",
                  {},
                  {}},
        ParseCase{"name_in_single_quotes",
                  "SELECT ':hist' , :hist",
                  "SELECT ':hist' , ?",
                  {"hist"},
                  {"hist"}},
        ParseCase{"name_in_double_quotes", "SELECT \":x\", :y", "SELECT \":x\", ?", {"y"}, {"y"}},
        ParseCase{"name_in_backticks",
                  "SELECT `a:b` FROM `t:x` WHERE c=:c",
                  "SELECT `a:b` FROM `t:x` WHERE c=?",
                  {"c"},
                  {"c"}},
        ParseCase{"doubled_quote_stays_inside",
                  "SELECT 'it''s :no', :yes",
                  "SELECT 'it''s :no', ?",
                  {"yes"},
                  {"yes"}},
        ParseCase{"backslash_escaped_quote_stays_inside",
                  "SELECT 'a\\' :no', :yes",
                  "SELECT 'a\\' :no', ?",
                  {"yes"},
                  {"yes"}},
        ParseCase{"escaped_backslash_ends_before_quote",
                  "SELECT 'a\\\\', :yes",
                  "SELECT 'a\\\\', ?",
                  {"yes"},
                  {"yes"}},
        ParseCase{"doubled_backtick", "SELECT `a``:b`, :c", "SELECT `a``:b`, ?", {"c"}, {"c"}},
        ParseCase{"backslash_not_special_in_backticks",
                  "SELECT `a\\`, :c",
                  "SELECT `a\\`, ?",
                  {"c"},
                  {"c"}},
        ParseCase{
            "double_colon_is_no_parameter", "SELECT a::b, :c", "SELECT a::b, ?", {"c"}, {"c"}},
        ParseCase{"colon_before_non_name",
                  "SELECT @v := 1, ': ', a : b, :",
                  "SELECT @v := 1, ': ', a : b, :",
                  {},
                  {}},
        ParseCase{"non_ascii_letter_ends_no_name", S(u"x = :ñ"), S(u"x = :ñ"), {}, {}},
        ParseCase{
            "line_comment", "SELECT 1 -- :no\n, :yes", "SELECT 1 -- :no\n, ?", {"yes"}, {"yes"}},
        ParseCase{"dashes_without_blank_are_minus", "SELECT 5--:x", "SELECT 5--?", {"x"}, {"x"}},
        ParseCase{
            "hash_comment", "SELECT 1 # :no\n, :yes", "SELECT 1 # :no\n, ?", {"yes"}, {"yes"}},
        ParseCase{"block_comment", "SELECT /* :no */ :yes", "SELECT /* :no */ ?", {"yes"}, {"yes"}},
        ParseCase{"unterminated_literal_swallows_rest", "SELECT ':a, :b", "SELECT ':a, :b", {}, {}},
        ParseCase{"unterminated_comment_swallows_rest", "SELECT /* :a", "SELECT /* :a", {}, {}},
        ParseCase{"literal_question_mark_kept", "SELECT '?', :a", "SELECT '?', ?", {"a"}, {"a"}}),
    [](const ::testing::TestParamInfo<ParseCase>& AInfo) {
        // Labels become test names, so they use only letters, digits and underscores.
        return std::string(AInfo.param.Label);
    });

} // namespace
