#pragma once

// Clinical wording for visits and their sections. A visit follows one complaint, and its
// reason, progress note and sections all describe that same complaint.

#include "DemoRandom.h"

#include <string>
#include <string_view>

namespace demo {

// The kinds of clinical section (gm_parrafos.ID) that the workstation offers.
enum SectionKind {
    Anamnesis = 1,
    Exploracion = 2,
    Diagnostico = 3,
    Tratamiento = 4,
    Evolucion = 5,
    PruebasComplementarias = 6,
};

struct Complaint {
    std::string_view Reason;      // gm_visitas.MOTIVOC, in capitals as the practice types it
    int Specialist = 0;           // practitioner who usually sees it; 0: any
    std::string_view Sections[6]; // text templates, by SectionKind - 1
};

int complaintCount();
const Complaint& complaintAt(int AIndex);
int pickComplaint(DemoRandom& ARandom);

// A section's text for the complaint, numbers filled in ("{60-95}" becomes e.g. "72").
std::string sectionText(const Complaint& AComplaint, int AKind, DemoRandom& ARandom);
// The free-text progress note of a visit, several lines.
std::string progressNote(const Complaint& AComplaint, DemoRandom& ARandom);
// Reasons given when booking an appointment.
std::string_view appointmentReason(DemoRandom& ARandom);

// Replaces every "{low-high}" with a whole number in that range.
std::string expandTemplate(std::string_view ATemplate, DemoRandom& ARandom);

} // namespace demo
