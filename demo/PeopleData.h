#pragma once

// Spanish names, places and identity numbers for the demo practice. Every name here is
// invented or a common given name or surname; none belongs to a real person.

#include "DemoRandom.h"

#include <span>
#include <string>
#include <string_view>

namespace demo {

struct Town {
    std::string_view Name;
    std::string_view PostCode;
    std::string_view Province;
    std::string_view LandlinePrefix;
};

std::span<const std::string_view> femaleGivenNames();
std::span<const std::string_view> maleGivenNames();
std::span<const std::string_view> surnames();
std::span<const std::string_view> foreignSurnames();
std::span<const std::string_view> foreignGivenNames(bool AFemale);
// Mostly the practice's own town and its neighbours in the province of Alicante.
const Town& pickTown(DemoRandom& ARandom);
std::string streetAddress(DemoRandom& ARandom);

// The letter that closes a DNI: the number modulo 23 indexes "TRWAGMYFPDXBNJZSQVHLCKE".
char dniLetter(std::uint32_t ANumber);
// A DNI of eight digits and its letter; ANumber below 100 000 000.
std::string dniText(std::uint32_t ANumber);
// A foreigner's NIE: X, Y or Z (standing for 0, 1, 2), seven digits and the letter.
std::string nieText(int APrefix, std::uint32_t ANumber);

std::string landlineNumber(DemoRandom& ARandom, std::string_view APrefix);
std::string mobileNumber(DemoRandom& ARandom);
// A plausible address at one of the reserved example domains.
std::string emailAddress(DemoRandom& ARandom, std::string_view AGiven, std::string_view ASurname);

} // namespace demo
