#pragma once

// The options turned into the practice's time line: where each kind of record starts and
// ends relative to the reference date. Every table generator reads the same plan, which is
// what lets the audit trail name visits and documents that really exist.

#include "DemoOptions.h"

namespace demo {

struct DemoPlan {
    DemoCounts Counts;
    std::uint64_t Seed = 0;
    int Today = 0;           // the reference date as a day number
    int HistoryFirstDay = 0; // visits and invoices run from here up to the day before Today
    int HistoryDays = 0;
    int AgendaFirstDay = 0; // appointments run from here ...
    int AgendaLastDay = 0;  // ... to here, some weeks after Today
    int AuditFirstDay = 0;  // the audit trail covers the last stretch of the history
    bool LargeDocuments = false;
    int PhotoPermille = 0; // patients with a photograph, per thousand
};

DemoPlan makePlan(const DemoOptions& AOptions);

// Row AIndex of ACount rows spread evenly over the working days in [AFirstDay, AFirstDay +
// ADays), and within a day over the working hours from ADayStart (seconds after midnight)
// for ADaySpan seconds. Rows in order get moments in order, as keys handed out one after
// another do.
Stamp spreadStamp(int AFirstDay, int ADays, std::int64_t AIndex, std::int64_t ACount,
                  int ADayStart = 8 * 3600 + 30 * 60, int ADaySpan = 12 * 3600);

} // namespace demo
