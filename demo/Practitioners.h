#pragma once

// The practice's practitioners and the administrator password: one account for every
// stored password form the sign-in accepts, plus a blocked, an inactive and a bare one.
// demo/README.md lists the same accounts and passwords for the people trying the demo.

#include "DemoPlan.h"
#include "SqlWriter.h"

#include <span>
#include <string_view>

namespace demo {

enum class PasswordForm { Salted, Legacy, PlainText, Empty, BlankSentinel };

struct DemoPractitioner {
    int Id = 0;
    std::string_view Name;
    std::string_view Specialty; // empty: NULL in the database
    std::string_view Colegiado; // empty: NULL in the database
    bool Active = true;
    bool Blocked = false;
    PasswordForm Form = PasswordForm::Salted;
    std::string_view Password; // what is typed at sign-in
    std::string_view Workstation;
};

std::span<const DemoPractitioner> demoPractitioners();
// The accounts that see patients: every active and unblocked one.
std::span<const DemoPractitioner> workingPractitioners();
const DemoPractitioner& practitionerById(int AId);

// A practitioner number that appears on some old visits and invoice lines but has no row
// any more, as in a practice that deleted a former colleague's account.
inline constexpr int DeletedPractitionerId = 99;
inline constexpr std::string_view AdministratorPassword = "Direccion2025";

// The stored CONTRAS value of a practitioner, in the form chosen for it.
QString storedPassword(const DemoPractitioner& APractitioner, std::uint64_t ASeed);

void writePractitioners(SqlOutput& AOut, const DemoPlan& APlan);
void writePracticeConfig(SqlOutput& AOut, const DemoPlan& APlan);

} // namespace demo
