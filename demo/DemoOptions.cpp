/*
 * Defines the generator's command line with QCommandLineParser and turns it into a DemoOptions
 * value. parseDemoOptions registers every option and handles parse errors, help and stray
 * arguments. It then runs four readers in a fixed order that fill one DemoOptions, and the first
 * reader to report a message ends parsing with that message as the failure. The count options come
 * from one table of member pointers, so each count is registered and read through the same entry.
 */
#include "DemoOptions.h"

#include <QCommandLineParser>

namespace demo {

namespace {

// Field points at a DemoCounts member, which lets readCounts store a parsed value without a
// separate case for each option.
struct CountOption {
    const char* Name;
    int DemoCounts::*Field;
    const char* Help;
};

constexpr CountOption CountOptions[] = {
    {"patients", &DemoCounts::Patients, "Number of patients."},
    {"visits", &DemoCounts::Visits, "Number of clinical visits."},
    {"sections", &DemoCounts::Sections, "Number of clinical sections of the visits."},
    {"appointments", &DemoCounts::Appointments, "Number of appointments."},
    {"documents", &DemoCounts::Documents, "Number of attached documents."},
    {"invoices", &DemoCounts::Invoices, "Number of invoices (about three lines each)."},
    {"audit", &DemoCounts::Audit, "Number of audit trail rows."},
};

void addOptions(QCommandLineParser& AParser) {
    AParser.setApplicationDescription(
        QStringLiteral("Writes the SQL script of a demo practice database: the schema and "
                       "realistic, deterministic Spanish demo data."));
    AParser.addHelpOption();
    // size is the only option with a default value; the count options have none, so readCounts can
    // tell a given count from an absent one through isSet.
    AParser.addOption({QStringLiteral("size"), QStringLiteral("small (default) or large."),
                       QStringLiteral("size"), QStringLiteral("small")});
    for (const CountOption& option : CountOptions)
        AParser.addOption(
            {QLatin1String(option.Name),
             QStringLiteral("%1 Overrides the size's figure.").arg(QLatin1String(option.Help)),
             QStringLiteral("n")});
    AParser.addOption({QStringLiteral("seed"),
                       QStringLiteral("Seed of the demo data (default %1).").arg(DefaultSeed),
                       QStringLiteral("n")});
    AParser.addOption({QStringLiteral("today"),
                       QStringLiteral("Reference date YYYY-MM-DD for visits, appointments and "
                                      "the audit trail (default %1).")
                           .arg(QString::fromStdString(dateText(dayNumber(DefaultToday)))),
                       QStringLiteral("date")});
    AParser.addOption({QStringLiteral("out"),
                       QStringLiteral("Write the script to this file instead of standard output."),
                       QStringLiteral("file")});
    AParser.addOption({QStringLiteral("schema"),
                       QStringLiteral("Read the schema from this file instead of the built-in "
                                      "copy of the fixture schema."),
                       QStringLiteral("file")});
    AParser.addOption({QStringLiteral("no-schema"),
                       QStringLiteral("Write the data only, for a database that has the schema.")});
    AParser.addOption(
        {QStringLiteral("quiet"), QStringLiteral("Do not print the summary on standard error.")});
}

std::optional<DemoSize> sizeNamed(const QString& AName) {
    if (AName == QLatin1String("small"))
        return DemoSize::Small;
    if (AName == QLatin1String("large"))
        return DemoSize::Large;
    return std::nullopt;
}

// A count must be a plain decimal number; "1e5", "-3" or "10k" are refused.
std::optional<int> countValue(const QString& AText) {
    bool ok = false;
    const qlonglong value = AText.toLongLong(&ok);
    // toLongLong already refuses exponents, suffixes and fractions, and a leading "+" is refused
    // explicitly; once inside the range the value is narrowed to int.
    if (!ok || value < 0 || value > MaxRowsPerTable || AText.startsWith(u'+'))
        return std::nullopt;
    return static_cast<int>(value);
}

QString checkConsistency(const DemoCounts& ACounts) {
    // Only these dependencies are checked; appointments, invoices and the audit trail accept any
    // count, zero included.
    if (ACounts.Patients == 0 && (ACounts.Visits > 0 || ACounts.Documents > 0))
        return QStringLiteral("visits and documents need at least one patient");
    if (ACounts.Visits == 0 && ACounts.Sections > 0)
        return QStringLiteral("clinical sections need at least one visit");
    // The product is taken in 64 bits so that a large visit count times MaxSectionsPerVisit cannot
    // overflow int.
    if (std::int64_t(ACounts.Sections) > std::int64_t(ACounts.Visits) * MaxSectionsPerVisit)
        return QStringLiteral("%1 sections do not fit in %2 visits (at most %3 per visit)")
            .arg(ACounts.Sections)
            .arg(ACounts.Visits)
            .arg(MaxSectionsPerVisit);
    return {};
}

// Only Message is set; the other members keep their defaults.
ParsedOptions failure(const QString& AMessage) {
    ParsedOptions parsed;
    parsed.Message = AMessage;
    return parsed;
}

// Each reader below fills its part of AOptions and gives an error message, or an empty one.

QString readSize(const QCommandLineParser& AParser, DemoOptions& AOptions) {
    // The parser supplies "small" when --size is absent, so an unknown name can only come from the
    // user.
    const QString text = AParser.value(QStringLiteral("size"));
    const std::optional<DemoSize> size = sizeNamed(text);
    if (!size)
        return QStringLiteral("unknown size '%1': use small or large").arg(text);
    AOptions.Size = *size;
    // Counts is replaced wholesale here, so readSize must run before readCounts; in the other
    // order every count override would be discarded.
    AOptions.Counts = countsFor(*size);
    return {};
}

QString readCounts(const QCommandLineParser& AParser, DemoOptions& AOptions) {
    for (const CountOption& option : CountOptions) {
        const QString name = QLatin1String(option.Name);
        if (!AParser.isSet(name))
            continue;
        const std::optional<int> count = countValue(AParser.value(name));
        if (!count)
            return QStringLiteral("--%1 wants a whole number from 0 to %2, not '%3'")
                .arg(name)
                .arg(MaxRowsPerTable)
                .arg(AParser.value(name));
        // Assigns through the member pointer: --visits 20 sets Counts.Visits to 20 and leaves the
        // size's other figures as they are.
        AOptions.Counts.*option.Field = *count;
    }
    // Consistency is judged after the overrides, so the size's own figures and any overrides are
    // checked together.
    return checkConsistency(AOptions.Counts);
}

QString readSeedAndDate(const QCommandLineParser& AParser, DemoOptions& AOptions) {
    AOptions.Seed = DefaultSeed;
    if (AParser.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        const QString text = AParser.value(QStringLiteral("seed"));
        // A failed conversion stops parsing with a message; an unset --seed keeps DefaultSeed.
        AOptions.Seed = text.toULongLong(&ok);
        if (!ok)
            return QStringLiteral("--seed wants a whole number, not '%1'").arg(text);
    }
    AOptions.Today = DefaultToday;
    if (AParser.isSet(QStringLiteral("today"))) {
        const QString text = AParser.value(QStringLiteral("today"));
        // parseIsoDate demands exactly "YYYY-MM-DD" for a real day, so "2024-2-5" is refused.
        const std::optional<CivilDate> today = parseIsoDate(text.toStdString());
        if (!today)
            return QStringLiteral("--today wants a date YYYY-MM-DD, not '%1'").arg(text);
        AOptions.Today = *today;
    }
    return {};
}

QString readFiles(const QCommandLineParser& AParser, DemoOptions& AOptions) {
    // Unset options come back empty, so an empty OutPath or SchemaPath means the option was not
    // given.
    AOptions.OutPath = AParser.value(QStringLiteral("out"));
    AOptions.SchemaPath = AParser.value(QStringLiteral("schema"));
    AOptions.WithSchema = !AParser.isSet(QStringLiteral("no-schema"));
    AOptions.Quiet = AParser.isSet(QStringLiteral("quiet"));
    // An --out with an empty value would look the same as no --out, so it is refused.
    if (AParser.isSet(QStringLiteral("out")) && AOptions.OutPath.isEmpty())
        return QStringLiteral("--out wants a file name");
    if (!AOptions.WithSchema && AParser.isSet(QStringLiteral("schema")))
        return QStringLiteral("--schema and --no-schema contradict each other");
    return {};
}

} // namespace

// Brace initialisation fills DemoCounts' members in declaration order, so these figures must keep
// that order.
DemoCounts countsFor(DemoSize ASize) {
    if (ASize == DemoSize::Large)
        return {100000, 500000, 1000000, 300000, 5000, 200000, 1000000};
    return {300, 1500, 4000, 600, 120, 500, 3000};
}

ParsedOptions parseDemoOptions(const QStringList& AArguments) {
    QCommandLineParser parser;
    addOptions(parser);
    // QCommandLineParser treats the first argument as the program name; unknown options and
    // missing values end here with Qt's own message.
    if (!parser.parse(AArguments))
        return failure(parser.errorText());
    // Help is answered before any value is checked, so --help with a bad --size still prints the
    // help text.
    if (parser.isSet(QStringLiteral("help"))) {
        ParsedOptions parsed;
        parsed.HelpRequested = true;
        parsed.Message = parser.helpText();
        return parsed;
    }
    if (!parser.positionalArguments().isEmpty())
        return failure(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    DemoOptions options;
    // The readers run in this order and stop at the first non-empty message, so later options are
    // not checked once one is wrong.
    for (const auto reader : {readSize, readCounts, readSeedAndDate, readFiles})
        if (const QString problem = reader(parser, options); !problem.isEmpty())
            return failure(problem);
    ParsedOptions parsed;
    parsed.Options = options;
    return parsed;
}

} // namespace demo
