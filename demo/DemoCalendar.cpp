/*
 * Converts between civil dates and day numbers counted from 1970-01-01, and derives weekdays and
 * working days from those numbers. It also reads and writes the zero-padded text forms the demo
 * uses. Every formatter goes through civilDate, so dates stay plain integers until they are
 * printed.
 */
#include "DemoCalendar.h"

namespace demo {

namespace {

// Expects 0 to 99 and pads with a leading zero, so 7 becomes "07".
void appendTwoDigits(std::string& AOut, int AValue) {
    AOut += static_cast<char>('0' + AValue / 10);
    AOut += static_cast<char>('0' + AValue % 10);
}

// Splits the value into two pairs, so a year prints as four digits: 2024 becomes "20" then "24".
void appendFourDigits(std::string& AOut, int AValue) {
    appendTwoDigits(AOut, AValue / 100);
    appendTwoDigits(AOut, AValue % 100);
}

bool isLeapYear(int AYear) {
    return (AYear % 4 == 0 && AYear % 100 != 0) || AYear % 400 == 0;
}

int daysInMonth(int AYear, int AMonth) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return AMonth == 2 && isLeapYear(AYear) ? 29 : lengths[AMonth - 1];
}

// Accepts only ASCII digits, with no sign or spaces; parseIsoDate passes at most four characters,
// so the sum stays small.
std::optional<int> digits(std::string_view AText) {
    int value = 0;
    for (char c : AText) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

// The proleptic Gregorian conversions below follow the well-known era-based algorithm.
int dayNumber(const CivilDate& ADate) {
    // Counting years from March puts the leap day at the end of the year. 146097 is the number of
    // days in 400 years, and 719468 moves the origin to 1970-01-01. Tracing 1970-01-01: y is 1969,
    // era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080, and 4*146097 + 135080 - 719468
    // gives 0.
    const int y = ADate.year - (ADate.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int monthIndex = ADate.month + (ADate.month > 2 ? -3 : 9);
    const int dayOfYear = (153 * monthIndex + 2) / 5 + ADate.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilDate(int ADayNumber) {
    // Runs dayNumber in reverse. It recovers the era and the March-based day of the year, then
    // maps month indexes 10 and 11 back to January and February of the following year.
    const int z = ADayNumber + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int dayOfEra = z - era * 146097;
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int monthIndex = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    date.month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

int weekday(int ADayNumber) {
    // 1970-01-01 was a Thursday.
    const int shifted = (ADayNumber + 3) % 7;
    return shifted < 0 ? shifted + 7 : shifted;
}

bool isWorkingDay(int ADayNumber) {
    // Monday to Friday count as working days; holidays are not considered.
    return weekday(ADayNumber) < 5;
}

int nextWorkingDay(int ADayNumber) {
    // Steps at most two days, from a Saturday to the Monday.
    while (!isWorkingDay(ADayNumber))
        ++ADayNumber;
    return ADayNumber;
}

int previousWorkingDay(int ADayNumber) {
    while (!isWorkingDay(ADayNumber))
        --ADayNumber;
    return ADayNumber;
}

std::optional<CivilDate> parseIsoDate(std::string_view AText) {
    if (AText.size() != 10 || AText[4] != '-' || AText[7] != '-')
        return std::nullopt;
    const auto year = digits(AText.substr(0, 4));
    const auto month = digits(AText.substr(5, 2));
    const auto day = digits(AText.substr(8, 2));
    // Also rejects a day past the end of its month, since daysInMonth allows 29 February only in
    // leap years; "2023-02-29" fails here.
    if (!year || !month || !day || *year < 1900 || *year > 2999 || *month < 1 || *month > 12)
        return std::nullopt;
    if (*day < 1 || *day > daysInMonth(*year, *month))
        return std::nullopt;
    return CivilDate{*year, *month, *day};
}

void appendDate(std::string& AOut, int ADayNumber) {
    const CivilDate date = civilDate(ADayNumber);
    appendFourDigits(AOut, date.year);
    AOut += '-';
    appendTwoDigits(AOut, date.month);
    AOut += '-';
    appendTwoDigits(AOut, date.day);
}

void appendStamp(std::string& AOut, const Stamp& AStamp) {
    appendDate(AOut, AStamp.day);
    AOut += ' ';
    // AStamp.second counts seconds since midnight, so 34215 prints as "09:30:15".
    appendTwoDigits(AOut, AStamp.second / 3600);
    AOut += ':';
    appendTwoDigits(AOut, AStamp.second / 60 % 60);
    AOut += ':';
    appendTwoDigits(AOut, AStamp.second % 60);
}

std::string dateText(int ADayNumber) {
    std::string text;
    appendDate(text, ADayNumber);
    return text;
}

std::string compactDateText(int ADayNumber) {
    const CivilDate date = civilDate(ADayNumber);
    std::string text;
    appendFourDigits(text, date.year);
    appendTwoDigits(text, date.month);
    appendTwoDigits(text, date.day);
    return text;
}

Stamp stampAt(int ADayNumber, int AHour, int AMinute, int ASecond) {
    return Stamp{ADayNumber, AHour * 3600 + AMinute * 60 + ASecond};
}

} // namespace demo
