/*
 * Writes the gm_apuntes rows for each working day of the agenda period, giving each day an even
 * share of the planned total. Every appointment draws from its own random stream keyed by its ID,
 * so its booking, hour, agenda, reason and seen flag come out the same on every run with the same
 * seed.
 */
#include "Appointments.h"

#include "ClinicalTexts.h"
#include "Patients.h"
#include "PeopleData.h"
#include "Practitioners.h"
#include "Utf8Text.h"

namespace demo {

namespace {

// Appointment 3 (or the first past one after it) keeps the lower-case seen flag that an old
// import left, whatever the random flags give.
constexpr int LowerCaseSeenAfter = 2;

struct Booking {
    std::string Nombre, App1, App2, Telefono;
    int Historia = 0; // 0: somebody without a record yet
};

Booking bookingFor(DemoRandom& ARandom, const DemoPlan& APlan) {
    Booking booking;
    // 88 bookings in 100 go to an existing patient when the plan has any; the contact phone is the
    // mobile when there is one.
    if (APlan.Counts.Patients > 0 && ARandom.percent(88)) {
        const DemoPatient patient = makePatient(APlan, pickPatient(ARandom, APlan));
        booking.Historia = patient.Historia;
        booking.Nombre = patient.Nombre;
        booking.App1 = patient.App1;
        booking.App2 = patient.App2;
        booking.Telefono = patient.Movil.empty() ? patient.Telefono : patient.Movil;
        return booking;
    }
    // A first visit booked by phone: capitals, as the receptionist types.
    const bool female = ARandom.percent(50);
    booking.Nombre = upperSpanish(ARandom.pick(female ? femaleGivenNames() : maleGivenNames()));
    booking.App1 = upperSpanish(ARandom.pick(surnames()));
    booking.App2 = ARandom.percent(85) ? upperSpanish(ARandom.pick(surnames())) : std::string();
    booking.Telefono = mobileNumber(ARandom);
    return booking;
}

// Seen flags as the agenda shows them: past appointments mostly seen, some missed and some
// never marked; future ones unmarked.
const char* seenFlag(DemoRandom& ARandom, int ADay, int AToday) {
    // Today counts as past; a future appointment is unmarked three times in four and otherwise
    // "N".
    if (ADay > AToday)
        return ARandom.percent(75) ? nullptr : "N";
    // For past appointments, draws 0–77 give "S", 78–87 "N", 88–97 no flag and 98–99 the
    // lower-case "s".
    const int draw = ARandom.between(0, 99);
    if (draw < 78)
        return "S";
    if (draw < 88)
        return "N";
    if (draw < 98)
        return nullptr;
    return "s";
}

// The difference of two floored cumulative shares, so the days add up exactly to the total; e.g.
// 10 over 4 days gives 2, 3, 2, 3. It is only called for a working day, so AWorkingDays is at
// least 1.
int appointmentsOnDay(const DemoPlan& APlan, int ADayIndex, int AWorkingDays) {
    const std::int64_t total = APlan.Counts.Appointments;
    return static_cast<int>(total * (ADayIndex + 1) / AWorkingDays -
                            total * ADayIndex / AWorkingDays);
}

int workingDaysBetween(int AFirst, int ALast) {
    int count = 0;
    for (int day = AFirst; day <= ALast; ++day)
        count += isWorkingDay(day) ? 1 : 0;
    return count;
}

} // namespace

void writeAppointments(SqlOutput& AOut, const DemoPlan& APlan) {
    InsertBatch rows(AOut, "gm_apuntes",
                     "ID, IDAGENDA, FECHA, HORAINI, MININI, HISTORIA, NOMBRE, APP1, APP2, "
                     "TELEFONO, MOTIVOC, VISTO, FECMOD");
    const auto agendas = workingPractitioners();
    const int workingDays = workingDaysBetween(APlan.AgendaFirstDay, APlan.AgendaLastDay);
    int id = 0;
    int dayIndex = 0;
    bool lowerCaseWritten = false;
    for (int day = APlan.AgendaFirstDay; day <= APlan.AgendaLastDay; ++day) {
        if (!isWorkingDay(day))
            continue;
        const int count = appointmentsOnDay(APlan, dayIndex++, workingDays);
        for (int i = 0; i < count; ++i) {
            DemoRandom random = DemoRandom::forRecord(APlan.Seed, Stream::Appointments, ++id);
            const Booking booking = bookingFor(random, APlan);
            const bool morning = random.percent(65);
            const int hour = morning ? random.between(9, 13) : random.between(16, 19);
            const char* seen = seenFlag(random, day, APlan.Today);
            // Forced only once, on the first past appointment whose ID is above the constant; the
            // random flags may still give "s" elsewhere.
            if (!lowerCaseWritten && day < APlan.Today && id > LowerCaseSeenAfter) {
                seen = "s";
                lowerCaseWritten = true;
            }
            rows.row().integer(id).integer(random.pick(agendas).Id).stamp(Stamp{day, 0});
            // Minutes are drawn from 0, 15, 30 and 45.
            rows.integer(hour).integer(15 * random.between(0, 3));
            booking.Historia > 0 ? rows.integer(booking.Historia) : rows.null();
            rows.text(booking.Nombre).text(booking.App1).text(booking.App2).text(booking.Telefono);
            rows.text(appointmentReason(random));
            seen ? rows.text(seen) : rows.null();
            // A modification stamp on the appointment's own day is written only for a flagged
            // appointment that is not after today.
            if (seen && day <= APlan.Today)
                rows.stamp(stampAt(day, hour, 30, random.between(0, 59)));
            else
                rows.null();
        }
    }
}

} // namespace demo
