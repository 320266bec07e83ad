#pragma once

// The audit trail of the practice's working days: sign-ins and failed attempts, locks,
// patient and visit saves, clinical sections, document attachments and exports, and the
// odd configuration change, with the action codes and comment texts the workstation writes.

#include "DemoPlan.h"
#include "SqlWriter.h"

namespace demo {

void writeAuditTrail(SqlOutput& AOut, const DemoPlan& APlan);

} // namespace demo
