#pragma once

// What the generator is asked for: the size of the practice, the seed, the reference date
// and where the script goes. Parsing reports every bad option as a message, never aborts.

#include "DemoCalendar.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace demo {

struct DemoCounts {
    int Patients = 0;
    int Visits = 0;
    int Sections = 0;
    int Appointments = 0;
    int Documents = 0;
    int Invoices = 0;
    int Audit = 0;
};

enum class DemoSize { Small, Large };

struct DemoOptions {
    DemoSize Size = DemoSize::Small;
    DemoCounts Counts;
    std::uint64_t Seed = 0;
    CivilDate Today;
    QString OutPath;    // empty: standard output
    QString SchemaPath; // empty: the schema built into the program
    bool WithSchema = true;
    bool Quiet = false;
};

// The reference date when none is given, so that a plain run is reproducible.
inline constexpr CivilDate DefaultToday{2025, 6, 2};
inline constexpr std::uint64_t DefaultSeed = 3680;
// Section kinds per visit: one of each of the six kinds at most.
inline constexpr int MaxSectionsPerVisit = 6;
inline constexpr int MaxRowsPerTable = 20000000;

DemoCounts countsFor(DemoSize ASize);

struct ParsedOptions {
    std::optional<DemoOptions> Options; // empty on an error or when only help was asked for
    QString Message;                    // the error, or the help text
    bool HelpRequested = false;
};

// AArguments includes the program name first, as QCoreApplication::arguments() gives it.
ParsedOptions parseDemoOptions(const QStringList& AArguments);

} // namespace demo
