/*
 * Turns the options into day numbers and places rows on working days. makePlan takes a history of
 * four or ten 365-day years before Today, then sizes the agenda and audit windows from their row
 * counts through daysBackFor, each capped at the history length. spreadStamp maps a row index to a
 * day and a second, counting working days with workingDaysIn and stepping to one with
 * workingDayAt.
 */
#include "DemoPlan.h"

#include <algorithm>

namespace demo {

namespace {

constexpr int DaysPerYear = 365;
constexpr int AgendaWeeksAhead = 6;
// Appointments a day the whole practice can take; the agenda reaches back far enough for
// that pace, and at least a quarter of a year.
constexpr int AppointmentsPerWorkingDay = 90;
constexpr int AuditRowsPerWorkingDay = 45;

// Rows become working days at the given pace, plus one, then calendar days at five working days
// per seven. Example: 10000 appointments at 90 a day give 112 working days and 156 calendar days,
// inside [90, 1460] for the small practice.
int daysBackFor(int ARows, int ARowsPerWorkingDay, int AMinimum, int AMaximum) {
    const std::int64_t workingDays = ARows / ARowsPerWorkingDay + 1;
    const std::int64_t calendarDays = workingDays * 7 / 5;
    return static_cast<int>(std::clamp<std::int64_t>(calendarDays, AMinimum, AMaximum));
}

// Each whole week counts as five working days; only the leftover days are checked one by one.
int workingDaysIn(int AFirstDay, int ADays) {
    int count = ADays / 7 * 5;
    for (int day = AFirstDay + ADays / 7 * 7; day < AFirstDay + ADays; ++day)
        count += isWorkingDay(day) ? 1 : 0;
    return count;
}

// The working day AIndex places after the first working day from AFirstDay on.
int workingDayAt(int AFirstDay, std::int64_t AIndex) {
    int day = nextWorkingDay(AFirstDay) + static_cast<int>(AIndex / 5) * 7;
    for (std::int64_t step = AIndex % 5; step > 0; --step)
        day = nextWorkingDay(day + 1);
    return day;
}

} // namespace

DemoPlan makePlan(const DemoOptions& AOptions) {
    DemoPlan plan;
    plan.Counts = AOptions.Counts;
    plan.Seed = AOptions.Seed;
    plan.Today = dayNumber(AOptions.Today);
    const bool large = AOptions.Size == DemoSize::Large;
    plan.HistoryDays = (large ? 10 : 4) * DaysPerYear;
    plan.HistoryFirstDay = plan.Today - plan.HistoryDays;
    plan.AgendaFirstDay = plan.Today - daysBackFor(AOptions.Counts.Appointments,
                                                   AppointmentsPerWorkingDay, 90, plan.HistoryDays);
    plan.AgendaLastDay = plan.Today + AgendaWeeksAhead * 7;
    plan.AuditFirstDay = plan.Today - daysBackFor(AOptions.Counts.Audit, AuditRowsPerWorkingDay, 30,
                                                  plan.HistoryDays);
    plan.LargeDocuments = large;
    plan.PhotoPermille = large ? 40 : 200;
    return plan;
}

Stamp spreadStamp(int AFirstDay, int ADays, std::int64_t AIndex, std::int64_t ACount, int ADayStart,
                  int ADaySpan) {
    if (ACount <= 0)
        return Stamp{nextWorkingDay(AFirstDay), ADayStart};
    // ACount <= 0 returned early, so the divisions below never see zero. Example: 10 working days,
    // ACount 4 and AIndex 1 give position 10, the third working day, at 2 * 43200 / 4 = 21600
    // seconds after 8:30, that is 14:30.
    const std::int64_t position = AIndex * workingDaysIn(AFirstDay, ADays);
    const int day = workingDayAt(AFirstDay, position / ACount);
    const std::int64_t withinDay = position % ACount * ADaySpan / ACount;
    return Stamp{day, ADayStart + static_cast<int>(withinDay)};
}

} // namespace demo
