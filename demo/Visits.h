#pragma once

// Clinical visits, the catalogue of section kinds and the sections written in the visits.
// Visit numbers follow the calendar, as keys handed out one after another do.

#include "DemoPlan.h"
#include "SqlWriter.h"

namespace demo {

struct DemoVisit {
    int Id = 0;
    int Historia = 0;
    int Medico = 0;
    Stamp Fecha;
    int Complaint = 0;
};

DemoVisit makeVisit(const DemoPlan& APlan, int AId);
// The visit whose date is closest to ADay (visits are numbered in date order).
int visitAround(const DemoPlan& APlan, int ADay);

void writeVisits(SqlOutput& AOut, const DemoPlan& APlan);
void writeSectionKinds(SqlOutput& AOut);
void writeSections(SqlOutput& AOut, const DemoPlan& APlan);

} // namespace demo
