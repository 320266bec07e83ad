#pragma once

// The practice's patients. A patient is a pure function of the seed and its record number,
// so visits, appointments, invoices and the audit trail can name any patient without
// keeping the whole list in memory.

#include "DemoPlan.h"
#include "DemoRandom.h"
#include "SqlWriter.h"

#include <optional>
#include <string>

namespace demo {

struct DemoPatient {
    int Historia = 0;
    std::string Nombre;
    std::string App1;
    std::string App2;
    std::string Apellidos; // App1 + " " + App2, trimmed
    std::string AppNom;    // Apellidos + ", " + Nombre, trimmed
    std::string Dni;       // may be empty (young children)
    std::optional<int> BirthDay;
    char Sexo = 'M';
    std::string Gs1, Gs2; // blood group and Rh; both empty when unknown
    std::string Direccion, Poblacion, Cp, Provincia;
    std::string Telefono, Movil, Email, Poliza;
    std::string Lopd;      // "S", "N", or the odd "s"
    std::string Aler, Obs; // plain text or RTF
    bool Photo = false;
};

DemoPatient makePatient(const DemoPlan& APlan, int AHistoria);

// Picks a patient for a visit, an appointment or a document: older record numbers, which
// have been coming longer, somewhat more often.
int pickPatient(DemoRandom& ARandom, const DemoPlan& APlan);

std::string joinSurnames(std::string_view AApp1, std::string_view AApp2);
std::string displayName(std::string_view AApellidos, std::string_view ANombre);

void writePatients(SqlOutput& AOut, const DemoPlan& APlan);

} // namespace demo
