/*
 * Builds each demo patient from a random stream keyed by the plan's seed and the record number,
 * then writes every patient as one batch of rows into gm_pacientes. makePatient draws the fields
 * in a fixed order through fillName, fillIdentity, fillContact and fillClinicalNotes. Moving or
 * adding a draw therefore changes every later field of that patient, but leaves the other patients
 * untouched. Photographs come from a separate per-record stream, so drawing them does not shift
 * the patient's own draws. Two record numbers are pinned to odd cases: a lower-case consent flag
 * and a bitmap photograph.
 */
#include "Patients.h"

#include "ImageMaker.h"
#include "PeopleData.h"
#include "RtfWriter.h"
#include "Utf8Text.h"

namespace demo {

namespace {

// The patient whose consent flag was typed in lower case by hand, years ago.
constexpr int LowerCaseConsentPatient = 7;
// The patient whose photograph was scanned to a Windows bitmap.
constexpr int BitmapPhotoPatient = 3;

// Repeats weight the pick: A and 0 each come up three times in eight, B and AB once each.
constexpr std::string_view BloodGroups[] = {"A", "A", "A", "0", "0", "0", "B", "AB"};

constexpr std::string_view Alerts[] = {"Alergia a penicilina",
                                       "Alergia a AINEs",
                                       "Alergia al látex",
                                       "Alergia a sulfamidas",
                                       "Intolerancia a la lactosa",
                                       "Diabetes mellitus tipo 2",
                                       "Anticoagulado con acenocumarol",
                                       "Portador de marcapasos",
                                       "Hipertensión arterial",
                                       "Asma bronquial",
                                       "Alergia a frutos secos (anafilaxia)",
                                       "Epilepsia en tratamiento",
                                       "Celiaquía"};

constexpr std::string_view Remarks[] = {"Prefiere cita por la tarde.",
                                        "Acude acompañado de su hija.",
                                        "Contactar preferentemente por el móvil.",
                                        "Trabaja a turnos; avisar con antelación.",
                                        "Hipoacusia: hablar despacio y de frente.",
                                        "Cuidadora principal de su madre.",
                                        "Derivado desde el hospital comarcal.",
                                        "Pendiente de traer informes antiguos.",
                                        "No desea recibir comunicaciones por correo electrónico."};

constexpr std::string_view InsurerPrefixes[] = {"ALB", "MVI", "PCH"};

// Imported records go through upperSpanish; the others keep the spelling of the source list.
std::string properOrUpper(std::string_view AText, bool AUpper) {
    return AUpper ? upperSpanish(AText) : std::string(AText);
}

void fillName(DemoPatient& APatient, DemoRandom& ARandom, bool AForeign, bool AUpper) {
    // About 53 in 100 patients are women, and this one flag chooses both the given-name list and
    // the sex code.
    const bool female = ARandom.percent(53);
    // Foreign patients get a single surname, so App2 stays empty and joinSurnames trims the blank
    // it would leave.
    if (AForeign) {
        APatient.Nombre = properOrUpper(ARandom.pick(foreignGivenNames(female)), AUpper);
        APatient.App1 = properOrUpper(ARandom.pick(foreignSurnames()), AUpper);
    } else {
        APatient.Nombre =
            properOrUpper(ARandom.pick(female ? femaleGivenNames() : maleGivenNames()), AUpper);
        APatient.App1 = properOrUpper(ARandom.pick(surnames()), AUpper);
        APatient.App2 = properOrUpper(ARandom.pick(surnames()), AUpper);
    }
    // Women are "M"; men were entered as "V" (varón) by most, as "H" (hombre) by some.
    APatient.Sexo = female ? 'M' : (ARandom.percent(80) ? 'V' : 'H');
    APatient.Apellidos = joinSurnames(APatient.App1, APatient.App2);
    APatient.AppNom = displayName(APatient.Apellidos, APatient.Nombre);
}

void fillIdentity(DemoPatient& APatient, DemoRandom& ARandom, const DemoPlan& APlan,
                  bool AForeign) {
    // Children aged 0 to 14 make up about 15 in 100 patients; the rest span 15 to 95 years.
    const int ageYears = ARandom.percent(15) ? ARandom.between(0, 14) : ARandom.between(15, 95);
    // About 4 in 100 patients keep BirthDay empty, which writes NULL. Otherwise the date is
    // counted back from APlan.Today at 365 days a year plus a random offset within the year, so it
    // only roughly matches the drawn age.
    if (!ARandom.percent(4))
        APatient.BirthDay = APlan.Today - ageYears * 365 - ARandom.between(0, 364);
    // Record numbers map one to one onto the DNI numbers from 10 000 000 up (the multiplier
    // has no factor in common with the range's 7 * 10^7), so no two patients share one.
    const auto number = static_cast<std::uint32_t>(
        10000000 + (std::uint64_t(APatient.Historia) * 31415821 + 2718281) % 70000000);
    // Foreign patients get an NIE with its X/Y/Z prefix taken from the record number. Nationals
    // under 14 get a DNI only 30 times in 100 and otherwise keep Dni empty; the 30-in-100 draw is
    // taken only for them.
    if (AForeign)
        APatient.Dni = nieText(APatient.Historia % 3, number);
    else if (ageYears >= 14 || ARandom.percent(30))
        APatient.Dni = dniText(number);
    // 12 in 100 patients have no blood group; Gs1 and Gs2 then both stay empty and are written as
    // NULL.
    if (!ARandom.percent(12)) {
        APatient.Gs1 = ARandom.pick<std::string_view>(BloodGroups);
        APatient.Gs2 = ARandom.percent(85) ? '+' : '-';
    }
}

void fillContact(DemoPatient& APatient, DemoRandom& ARandom) {
    const Town& town = pickTown(ARandom);
    APatient.Direccion = streetAddress(ARandom);
    APatient.Poblacion = town.Name;
    APatient.Cp = town.PostCode;
    APatient.Provincia = town.Province;
    if (ARandom.percent(55))
        APatient.Telefono = landlineNumber(ARandom, town.LandlinePrefix);
    if (ARandom.percent(90))
        APatient.Movil = mobileNumber(ARandom);
    // The 5-in-100 draw is taken even when there is no mobile, so the later draws do not depend on
    // Movil. A nine-digit "612345678" becomes "612 345 678".
    if (ARandom.percent(5) && !APatient.Movil.empty())
        APatient.Movil = APatient.Movil.substr(0, 3) + " " + APatient.Movil.substr(3, 3) + " " +
                         APatient.Movil.substr(6);
    // Built from the name as stored, which may be in capitals; emailAddress passes it through
    // plainLower.
    if (ARandom.percent(45))
        APatient.Email = emailAddress(ARandom, APatient.Nombre, APatient.App1);
    // The policy is the prefix, four digits and five digits, e.g. "MVI-1234-56789".
    if (ARandom.percent(35))
        APatient.Poliza = std::string(ARandom.pick<std::string_view>(InsurerPrefixes)) + "-" +
                          std::to_string(ARandom.between(1000, 9999)) + "-" +
                          std::to_string(ARandom.between(10000, 99999));
}

// Alerts and remarks: some typed into the old editor (RTF), the rest plain text.
std::string memoText(DemoRandom& ARandom, std::string_view AText, RtfStyle AStyle) {
    // Four in ten memos are converted by toRtf in the given style; the rest are stored as they
    // are.
    return ARandom.percent(40) ? toRtf(AText, AStyle) : std::string(AText);
}

void fillClinicalNotes(DemoPatient& APatient, DemoRandom& ARandom) {
    // A quarter of patients carry an alert, and three in ten of those get a second one on its own
    // line. Alerts use the highlighted RTF style; remarks use the plain one.
    if (ARandom.percent(25)) {
        std::string alert(ARandom.pick<std::string_view>(Alerts));
        if (ARandom.percent(30))
            alert.append("\n").append(ARandom.pick<std::string_view>(Alerts));
        APatient.Aler = memoText(ARandom, alert, RtfStyle::Highlighted);
    }
    if (ARandom.percent(20))
        APatient.Obs = memoText(ARandom, ARandom.pick<std::string_view>(Remarks), RtfStyle::Plain);
}

// Used for the optional columns that must read NULL when absent. The phone, mobile, email and
// policy columns go through text() instead, so they hold empty strings.
void textOrNull(InsertBatch& ARow, const std::string& AValue) {
    if (AValue.empty())
        ARow.null();
    else
        ARow.text(AValue);
}

BlobValue photoOf(const DemoPatient& APatient, const DemoPlan& APlan) {
    // A stream of its own per record keeps the portrait independent of makePatient's draws. The
    // portrait is female exactly when Sexo is 'M'.
    DemoRandom random = DemoRandom::forRecord(APlan.Seed, Stream::Photos, APatient.Historia);
    const Raster portrait = drawPortrait(random, APatient.Sexo == 'M');
    if (APatient.Historia == BitmapPhotoPatient)
        return BlobValue::literal(encodeBmp(portrait));
    // encodeJpeg raises std::runtime_error on a library failure, and nothing here catches it, so
    // it propagates out of writePatients.
    return BlobValue::literal(encodeJpeg(portrait, 82));
}

} // namespace

std::string joinSurnames(std::string_view AApp1, std::string_view AApp2) {
    // Trimming drops the blank that an empty second surname leaves, so "Smith" and "" give
    // "Smith".
    return trimmed(std::string(AApp1) + " " + std::string(AApp2));
}

std::string displayName(std::string_view AApellidos, std::string_view ANombre) {
    // "García López" and "María" give "García López, María".
    return trimmed(std::string(AApellidos) + ", " + std::string(ANombre));
}

DemoPatient makePatient(const DemoPlan& APlan, int AHistoria) {
    DemoRandom random = DemoRandom::forRecord(APlan.Seed, Stream::Patients, AHistoria);
    DemoPatient patient;
    patient.Historia = AHistoria;
    // Six in a hundred patients are foreign; this flag is drawn before the case choice and the
    // name.
    const bool foreign = random.percent(6);
    // Records imported from the old program are in capitals; newer ones as typed.
    const bool upper = random.percent(75);
    fillName(patient, random, foreign, upper);
    fillIdentity(patient, random, APlan, foreign);
    fillContact(patient, random);
    fillClinicalNotes(patient, random);
    // Record 7 always gets 's' and skips the 88-in-100 draw; every other record gets 'S' or 'N'.
    patient.Lopd = AHistoria == LowerCaseConsentPatient ? 's' : (random.percent(88) ? 'S' : 'N');
    // Record 3 always has a photo, because photoOf writes its portrait as BMP. For the rest, the
    // plan's per-mille rate decides.
    patient.Photo = AHistoria == BitmapPhotoPatient || random.permille(APlan.PhotoPermille);
    return patient;
}

int pickPatient(DemoRandom& ARandom, const DemoPlan& APlan) {
    // Half the time the share is u itself and half the time u squared, which leans toward low
    // record numbers. With 1000 patients and u = 0.5, the result is 501 or 251.
    const double u = ARandom.unit();
    const double share = ARandom.percent(50) ? u : u * u;
    return 1 + static_cast<int>(share * APlan.Counts.Patients);
}

void writePatients(SqlOutput& AOut, const DemoPlan& APlan) {
    // The column list and the order of the calls on each row must match, 25 values each. SEGURO
    // and TARIFA get the fixed values 1 and 0.
    InsertBatch rows(AOut, "gm_pacientes",
                     "HISTORIA, NOMBRE, APP1, APP2, APELLIDOS, APPNOM, DNI, FNACI, SEXO, GS1, "
                     "GS2, DIRECCION, POBLACION, CP, PROVINCIA, TELEFONO, MOVIL, EMAIL, POLIZA, "
                     "LOPD, ALER, OBS, SEGURO, TARIFA, FOTO");
    // Record numbers run from 1 to Counts.Patients, the same base of 1 that pickPatient adds.
    for (int historia = 1; historia <= APlan.Counts.Patients; ++historia) {
        const DemoPatient p = makePatient(APlan, historia);
        rows.row().integer(p.Historia).text(p.Nombre).text(p.App1).text(p.App2);
        rows.text(p.Apellidos).text(p.AppNom);
        textOrNull(rows, p.Dni);
        // A missing birth date writes NULL into FNACI.
        p.BirthDay ? rows.date(*p.BirthDay) : rows.null();
        rows.text(std::string(1, p.Sexo));
        textOrNull(rows, p.Gs1);
        textOrNull(rows, p.Gs2);
        rows.text(p.Direccion).text(p.Poblacion).text(p.Cp).text(p.Provincia);
        rows.text(p.Telefono).text(p.Movil).text(p.Email).text(p.Poliza).text(p.Lopd);
        textOrNull(rows, p.Aler);
        textOrNull(rows, p.Obs);
        rows.integer(1).integer(0);
        // The photo is drawn and encoded only for flagged patients; the rest get NULL in FOTO.
        p.Photo ? rows.blob(photoOf(p, APlan)) : rows.null();
    }
}

} // namespace demo
