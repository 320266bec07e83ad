#pragma once

// The appointment book: past appointments, mostly seen, and the coming weeks' bookings,
// spread over the agendas of the practitioners who see patients.

#include "DemoPlan.h"
#include "SqlWriter.h"

namespace demo {

void writeAppointments(SqlOutput& AOut, const DemoPlan& APlan);

} // namespace demo
