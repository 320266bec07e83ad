// Identity numbers and names as the demo writes them: DNI and NIE control letters, company
// tax numbers, and the surname and display-name fields built as the patient form builds them.
#include "Billing.h"
#include "Patients.h"
#include "PeopleData.h"
#include "Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

using namespace demo;

namespace {

struct TextCase {
    const char* Name;
    std::string Made;
    std::string Expected;
};

void PrintTo(const TextCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Name;
}

class IdentityText : public testing::TestWithParam<TextCase> {};

TEST_P(IdentityText, IsWrittenAsExpected) {
    EXPECT_EQ(GetParam().Made, GetParam().Expected);
}

// Control letters from the mod-23 table "TRWAGMYFPDXBNJZSQVHLCKE"; the NIE prefix X, Y, Z
// counts as 0, 1, 2 in front of the seven digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentityText,
    testing::Values(
        TextCase{"DniZeroIsT", dniText(0), "00000000T"},
        TextCase{"DniRemainder14IsZ", dniText(12345678), "12345678Z"},
        TextCase{"DniRemainder1IsR", dniText(99999999), "99999999R"},
        TextCase{"DniRemainder22IsE", dniText(22), "00000022E"},
        TextCase{"NieWithX", nieText(0, 1234567), "X1234567L"},
        TextCase{"NieWithYCountsAsOne", nieText(1, 1234567), "Y1234567X"},
        TextCase{"NieWithZCountsAsTwo", nieText(2, 0), "Z0000000M"},
        TextCase{"CifControlDigit", companyTaxNumber('B', 1234567), "B12345674"},
        TextCase{"CifControlDigitZero", companyTaxNumber('A', 0), "A00000000"},
        TextCase{"SurnamesJoined", joinSurnames("GARCÍA", "PEÑA"), "GARCÍA PEÑA"},
        TextCase{"SingleSurnameTrimmed", joinSurnames("SMITH", ""), "SMITH"},
        TextCase{"DisplayName", displayName("GARCÍA PEÑA", "MARÍA JOSÉ"),
                 "GARCÍA PEÑA, MARÍA JOSÉ"},
        TextCase{"DisplayNameWithoutGivenName", displayName("GARCÍA PEÑA", ""), "GARCÍA PEÑA,"},
        TextCase{"UpperCaseKeepsAccents", upperSpanish("Núñez Ibáñez, Ángela"),
                 "NÚÑEZ IBÁÑEZ, ÁNGELA"},
        TextCase{"PlainLowerForAddresses", plainLower("Núñez Ñ-ü João"), "nunez n-u joao"}));

TEST(DniLetter, EveryRemainderHasItsLetter) {
    const std::string table = "TRWAGMYFPDXBNJZSQVHLCKE";
    for (std::uint32_t remainder = 0; remainder < 23; ++remainder)
        EXPECT_EQ(dniLetter(23 * 1000000 + remainder), table[remainder]) << remainder;
}

} // namespace
