// demo-practice: writes the SQL script of the demo practice database.

#include "PracticeGenerator.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// Prints the counts that the options asked for, not rows counted in the output. Byte totals are
// divided by 1048576 to give megabytes, so 3145728 bytes of SQL print as 3.0 MB.
void printSummary(const demo::DemoOptions& AOptions, const demo::GenerationSummary& ASummary,
                  double ASeconds) {
    const demo::DemoCounts& c = AOptions.Counts;
    std::fprintf(stderr,
                 "demo-practice: %d patients, %d visits, %d sections, %d appointments, "
                 "%d documents (%.1f MB of content), %d invoices, %d audit rows\n"
                 "demo-practice: %.1f MB of SQL in %.1f s\n",
                 c.Patients, c.Visits, c.Sections, c.Appointments, c.Documents,
                 double(ASummary.DocumentBytes) / 1048576.0, c.Invoices, c.Audit,
                 double(ASummary.ScriptBytes) / 1048576.0, ASeconds);
}

// Returns the process exit code: 1 when the output file cannot be opened or any part of the
// writing fails, 0 otherwise.
int run(const demo::DemoOptions& AOptions) {
    // An empty OutPath sends the script to standard output.
    std::FILE* file = stdout;
    if (!AOptions.OutPath.isEmpty()) {
        // encodeName gives the path in the local file system's encoding, and "wb" keeps the
        // script's bytes unchanged.
        file = std::fopen(QFile::encodeName(AOptions.OutPath).constData(), "wb");
        if (!file) {
            std::fprintf(stderr, "demo-practice: cannot write %s: %s\n",
                         qPrintable(AOptions.OutPath), std::strerror(errno));
            return 1;
        }
    }
    const auto started = std::chrono::steady_clock::now();
    demo::GenerationSummary summary;
    bool failed = false;
    {
        // The SqlOutput is destroyed at the end of this scope, before the file is flushed or
        // closed below, and its failed state is read while it still exists.
        demo::SqlOutput out(file);
        summary = demo::generatePractice(AOptions, out);
        failed = out.failed();
    }
    // Standard output is only flushed and never closed, while a named file is closed. A nonzero
    // result from either counts as a failure, as does a failure the writer reported.
    failed = (file == stdout ? std::fflush(file) : std::fclose(file)) != 0 || failed;
    if (failed) {
        std::fprintf(stderr, "demo-practice: writing the script failed: %s\n",
                     std::strerror(errno));
        return 1;
    }
    // The elapsed time covers generation and the final flush or close.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    if (!AOptions.Quiet)
        printSummary(AOptions, summary, elapsed.count());
    return 0;
}

} // namespace

// Exit codes: 0 for help or success, 2 for options that do not parse, and 1 for write errors or
// exceptions.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const demo::ParsedOptions parsed = demo::parseDemoOptions(QCoreApplication::arguments());
    if (parsed.HelpRequested) {
        std::fputs(qPrintable(parsed.Message), stdout);
        return 0;
    }
    if (!parsed.Options) {
        std::fprintf(stderr, "demo-practice: %s\nTry 'demo-practice --help'.\n",
                     qPrintable(parsed.Message));
        return 2;
    }
    // An exception thrown during generation is reported as one line on standard error and ends the
    // program with 1.
    try {
        return run(*parsed.Options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo-practice: %s\n", error.what());
        return 1;
    }
}
