#pragma once

// Civil dates as day numbers (days since 1970-01-01), which keeps date arithmetic exact and
// independent of the time zone and of the machine's clock.

#include <optional>
#include <string>
#include <string_view>

namespace demo {

struct CivilDate {
    int year = 1970;
    int month = 1;
    int day = 1;
};

// A moment of the practice's day: a day number and the seconds since midnight.
struct Stamp {
    int day = 0;
    int second = 0;
};

int dayNumber(const CivilDate& ADate);
CivilDate civilDate(int ADayNumber);
// 0 for Monday up to 6 for Sunday.
int weekday(int ADayNumber);
bool isWorkingDay(int ADayNumber);
// The same day when it is a working day, otherwise the Monday after it.
int nextWorkingDay(int ADayNumber);
// The same day when it is a working day, otherwise the Friday before it.
int previousWorkingDay(int ADayNumber);

// Strict "YYYY-MM-DD" of a real calendar day between the years 1900 and 2999.
std::optional<CivilDate> parseIsoDate(std::string_view AText);

// Appends "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS".
void appendDate(std::string& AOut, int ADayNumber);
void appendStamp(std::string& AOut, const Stamp& AStamp);
std::string dateText(int ADayNumber);
// "YYYYMMDD", as scanners and people put dates into file names.
std::string compactDateText(int ADayNumber);

Stamp stampAt(int ADayNumber, int AHour, int AMinute, int ASecond = 0);

} // namespace demo
