#pragma once

// Writes the whole demo script: session settings, the schema, then every table in an order
// that a reader of the script can follow (people, clinical records, agenda, documents,
// billing, audit).

#include "DemoOptions.h"
#include "SqlWriter.h"

#include <string>

namespace demo {

struct GenerationSummary {
    std::int64_t ScriptBytes = 0;
    std::int64_t DocumentBytes = 0; // the size the documents take on the server
};

// Raises std::runtime_error when the schema file cannot be read.
GenerationSummary generatePractice(const DemoOptions& AOptions, SqlOutput& AOut);

// The schema text the options ask for: the file given, or the built-in copy.
std::string schemaText(const DemoOptions& AOptions);

} // namespace demo
