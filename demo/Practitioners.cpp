/*
 * Holds a fixed table of demo practitioners and writes it to gm_medicos, with each CONTRAS value
 * stored in the form its entry names; the administrator password goes to gm_config in salted form.
 * Working copies entries of the same table for the accounts that see patients, while
 * practitionerById searches the full table. Salts come from the plan's seed, XORed with the
 * account id or with a fixed constant for the administrator.
 */
#include "Practitioners.h"

#include "PasswordForms.h"

#include <stdexcept>

namespace demo {

namespace {

// Ids run from 1 to 9 in table order; the fields follow DemoPractitioner. Entry 6 is the blocked
// account, entry 7 the inactive one, and entry 8 has neither specialty nor colegiado, so both are
// written as NULL.
constexpr DemoPractitioner Practitioners[] = {
    {1, "Dra. Carmen Navarro Pastor", "Medicina General", "030312457", true, false,
     PasswordForm::Salted, "Aspe2025", "CONSULTA-01"},
    {2, "Dr. Vicente Sempere Mira", "Pediatría", "030309821", true, false, PasswordForm::Legacy,
     "pediatra", "CONSULTA-PEDIATRIA"},
    {3, "Dr. José Luis Ferrández Pérez", "Medicina General", "030305530", true, false,
     PasswordForm::PlainText, "consulta3", "CONSULTA-02"},
    {4, "Dra. Lucía Amorós Botella", "Cardiología", "030314102", true, false, PasswordForm::Empty,
     "", "CONSULTA-03"},
    {5, "Dr. Andrés Cremades Payá", "Dermatología", "030316877", true, false,
     PasswordForm::BlankSentinel, "", "CONSULTA-03"},
    {6, "Dr. Rafael Berenguer Alcaraz", "Traumatología", "030311364", true, true,
     PasswordForm::Salted, "rodilla", "CONSULTA-04"},
    {7, "Dra. Pilar Maciá Cerdá", "Ginecología", "030302219", false, false, PasswordForm::Legacy,
     "gine1998", "CONSULTA-04"},
    {8, "Marta Soler Valero", "", "", true, false, PasswordForm::PlainText, "suplencias",
     "RECEPCION"},
    {9, "Dra. Elena Gil Sáez", "Medicina General", "030318840", true, false, PasswordForm::Salted,
     "Vinalopo", "CONSULTA-02"},
};

// Salted, legacy, plain text, empty, blank sentinel; unblocked and active.
constexpr DemoPractitioner Working[] = {Practitioners[0], Practitioners[1], Practitioners[2],
                                        Practitioners[3], Practitioners[4], Practitioners[7],
                                        Practitioners[8]};

// An empty value becomes SQL NULL rather than an empty string; this is how the specialty and
// colegiado columns mark an absent value.
void textOrNull(InsertBatch& ARow, std::string_view AValue) {
    if (AValue.empty())
        ARow.null();
    else
        ARow.text(AValue);
}

// The length is passed explicitly because a string_view need not end in a null character.
QString fromView(std::string_view AText) {
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

} // namespace

std::span<const DemoPractitioner> demoPractitioners() {
    return Practitioners;
}

std::span<const DemoPractitioner> workingPractitioners() {
    return Working;
}

// A linear search over every entry, blocked and inactive ones included; an id not in the table,
// such as DeletedPractitionerId, throws std::out_of_range.
const DemoPractitioner& practitionerById(int AId) {
    for (const DemoPractitioner& practitioner : Practitioners)
        if (practitioner.Id == AId)
            return practitioner;
    throw std::out_of_range("no demo practitioner " + std::to_string(AId));
}

QString storedPassword(const DemoPractitioner& APractitioner, std::uint64_t ASeed) {
    const QString password = fromView(APractitioner.Password);
    switch (APractitioner.Form) {
    case PasswordForm::Salted:
        // Mixing in the id gives each salted account a different salt under the same seed.
        return saltedPassword(password, ASeed ^ static_cast<std::uint64_t>(APractitioner.Id));
    case PasswordForm::Legacy:
        return encodeLegacyPassword(password).value();
    case PasswordForm::PlainText:
        return password;
    case PasswordForm::Empty:
        // Empty and BlankSentinel entries both have an empty typed password; only BlankSentinel
        // stores a value, the one blankSentinel returns.
        return QString();
    case PasswordForm::BlankSentinel:
        return blankSentinel();
    }
    // Reached only if Form holds a value outside the enumerators, which yields an empty stored
    // password.
    return QString();
}

void writePractitioners(SqlOutput& AOut, const DemoPlan& APlan) {
    InsertBatch rows(
        AOut, "gm_medicos",
        "ID, NOMBRE, ESPECIALIDAD, COLEGIADO, ACTIVO, CONTRAS, BLOQUEADO, UACPWDFECHA");
    for (const DemoPractitioner& practitioner : Practitioners) {
        rows.row().integer(practitioner.Id).text(practitioner.Name);
        textOrNull(rows, practitioner.Specialty);
        textOrNull(rows, practitioner.Colegiado);
        // Flags are stored as the letters S and N, not as numbers.
        rows.text(practitioner.Active ? "S" : "N");
        rows.text(storedPassword(practitioner, APlan.Seed).toStdString());
        rows.text(practitioner.Blocked ? "S" : "N");
        // The salted accounts were upgraded at some sign-in a few months back.
        if (practitioner.Form == PasswordForm::Salted)
            rows.stamp(stampAt(APlan.Today - 40 - 7 * practitioner.Id, 8, 50 + practitioner.Id));
        else
            rows.null();
    }
}

void writePracticeConfig(SqlOutput& AOut, const DemoPlan& APlan) {
    InsertBatch rows(AOut, "gm_config", "ID, PWDADM");
    // No account id equals the constant used here, so this salt differs from every account salt
    // under the same seed.
    const QString stored = saltedPassword(fromView(AdministratorPassword), APlan.Seed ^ 0xAD);
    // gm_config gets one row, with ID 1.
    rows.row().integer(1).text(stored.toStdString());
}

} // namespace demo
