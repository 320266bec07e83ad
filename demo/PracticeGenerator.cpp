/*
 * Builds the demo SQL script in one pass over an SqlOutput. It writes a comment header with the
 * counts and the session settings, then the schema if asked, then each group of tables under a
 * titled comment line. The plan from makePlan is made once and passed to every writer, so all
 * tables share its seed, dates and counts. The order of the writer calls is the order of the
 * statements in the script.
 */
#include "PracticeGenerator.h"

#include "Appointments.h"
#include "AuditTrail.h"
#include "Billing.h"
#include "DemoPlan.h"
#include "Documents.h"
#include "EmbeddedSchema.h"
#include "Patients.h"
#include "Practitioners.h"
#include "Visits.h"

#include <QFile>

#include <stdexcept>

namespace demo {

namespace {

std::string header(const DemoOptions& AOptions, const DemoPlan& APlan) {
    const DemoCounts& c = AOptions.Counts;
    std::string text = "-- Demo practice for Estación Clínica: invented patients and records.\n";
    text += "-- Size " + std::string(AOptions.Size == DemoSize::Large ? "large" : "small") +
            ", seed " + std::to_string(AOptions.Seed) + ", reference date " +
            dateText(APlan.Today) + ".\n";
    text += "-- Patients " + std::to_string(c.Patients) + ", visits " + std::to_string(c.Visits) +
            ", sections " + std::to_string(c.Sections) + ", appointments " +
            std::to_string(c.Appointments) + ", documents " + std::to_string(c.Documents) +
            ", invoices " + std::to_string(c.Invoices) + ", audit rows " + std::to_string(c.Audit) +
            ".\n\n";
    // Strict mode makes the server refuse a value too long for its column instead of cutting
    // it, so a demo that loads is a demo that fits the schema.
    text += "SET NAMES utf8mb4;\n";
    text += "SET SESSION sql_mode = 'STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION';\n\n";
    return text;
}

void section(SqlOutput& AOut, std::string_view ATitle) {
    AOut.write("\n-- ");
    AOut.write(ATitle);
    AOut.write("\n");
}

} // namespace

// An empty path selects the copy built into the program. Otherwise the whole file is read as raw
// bytes and returned unchanged. A file that cannot be opened stops generation with an exception
// that carries Qt's error text.
std::string schemaText(const DemoOptions& AOptions) {
    if (AOptions.SchemaPath.isEmpty())
        return std::string(embeddedSchema());
    QFile file(AOptions.SchemaPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the schema file " +
                                 AOptions.SchemaPath.toStdString() + ": " +
                                 file.errorString().toStdString());
    return file.readAll().toStdString();
}

GenerationSummary generatePractice(const DemoOptions& AOptions, SqlOutput& AOut) {
    // The plan is made before anything is written, because the header already prints its reference
    // date.
    const DemoPlan plan = makePlan(AOptions);
    AOut.write(header(AOptions, plan));
    if (AOptions.WithSchema) {
        section(AOut, "Schema");
        AOut.write(schemaText(AOptions));
        AOut.write("\n");
    }
    section(AOut, "Practitioners and the administrator password");
    writePractitioners(AOut, plan);
    writePracticeConfig(AOut, plan);
    section(AOut, "Patients");
    writePatients(AOut, plan);
    section(AOut, "Clinical history: visits, section kinds and sections");
    writeSectionKinds(AOut);
    writeVisits(AOut, plan);
    writeSections(AOut, plan);
    section(AOut, "Appointments");
    writeAppointments(AOut, plan);
    section(AOut, "Documents");
    GenerationSummary summary;
    summary.DocumentBytes = writeDocuments(AOut, plan);
    section(AOut, "Billing");
    writeCompanies(AOut);
    writeServices(AOut);
    writeInvoices(AOut, plan);
    section(AOut, "Audit trail");
    writeAuditTrail(AOut, plan);
    // bytesWritten already counts the buffered text, so the flush does not change the total; it
    // hands every remaining byte to the file or string before the caller reads the summary.
    AOut.flush();
    summary.ScriptBytes = AOut.bytesWritten();
    return summary;
}

} // namespace demo
