/*
 * Generates the clinical history: gm_visitas, the fixed section kinds in gm_parrafos, and the
 * sections in gm_resultados. makeVisit rebuilds a visit on demand from a random stream keyed by
 * seed and id. This lets writeVisits and writeSections agree on patient, date and practitioner
 * without keeping visits in memory. The extra visit columns draw from a second stream for the same
 * id. One budget stream decides how many sections each visit gets, and every section's text comes
 * from a stream keyed by its visit.
 */
#include "Visits.h"

#include "ClinicalTexts.h"
#include "Patients.h"
#include "Practitioners.h"
#include "RtfWriter.h"

#include <algorithm>
#include <array>

namespace demo {

namespace {

struct WeightedPractitioner {
    int Id;
    int Weight;
};

// Who sees the visits: the general practitioners most, the specialists some, the inactive
// gynaecologist only in the older half of the history, and now and then a deleted account.
constexpr WeightedPractitioner VisitPractitioners[] = {{1, 25}, {3, 25}, {9, 20}, {2, 8}, {4, 6},
                                                       {5, 6},  {6, 5},  {7, 3},  {8, 2}};

// The draws come in a fixed order: first the deleted-account chance, then, for a complaint with a
// specialist, the specialist chance, and last the weighted pick. Changing that order changes every
// visit. Practitioner 7 is never returned for the newer half: the specialist branch skips it
// there, and the weighted pick maps it to 1.
int pickPractitioner(DemoRandom& ARandom, const Complaint& AComplaint, bool AOlderHalf) {
    if (ARandom.permille(8))
        return DeletedPractitionerId;
    if (AComplaint.Specialist != 0 && (AComplaint.Specialist != 7 || AOlderHalf) &&
        ARandom.percent(75))
        return AComplaint.Specialist;
    // The weights sum to 100, so draw lies between 0 and 99. Example: draw 60 passes practitioners
    // 1 and 3 (25 each) and leaves 10, which is below 9's weight of 20, so the result is 9.
    int total = 0;
    for (const WeightedPractitioner& p : VisitPractitioners)
        total += p.Weight;
    int draw = ARandom.between(0, total - 1);
    for (const WeightedPractitioner& p : VisitPractitioners) {
        draw -= p.Weight;
        if (draw < 0)
            return p.Id == 7 && !AOlderHalf ? 1 : p.Id;
    }
    // Not reached while every weight is positive; it gives a defined result all the same.
    return 1;
}

// Section kinds of a visit with ACount sections: the common ones first, in the order the
// workstation lists them.
std::array<int, MaxSectionsPerVisit> kindsFor(DemoRandom& ARandom, int ACount) {
    // The first ACount entries of this list are chosen, then returned in kind-number order. The
    // swaps let Exploracion replace Diagnostico or PruebasComplementarias replace Tratamiento
    // among the early entries. Slots past ACount stay 0.
    std::array<int, MaxSectionsPerVisit> preference = {
        Anamnesis, Diagnostico, Tratamiento, Exploracion, Evolucion, PruebasComplementarias};
    if (ARandom.percent(30))
        std::swap(preference[1], preference[3]);
    if (ARandom.percent(20))
        std::swap(preference[2], preference[5]);
    // Indexed directly by kind value, hence one slot more than the maximum.
    bool chosen[MaxSectionsPerVisit + 1] = {};
    for (int i = 0; i < ACount && i < MaxSectionsPerVisit; ++i)
        chosen[preference[i]] = true;
    std::array<int, MaxSectionsPerVisit> kinds{};
    std::size_t next = 0;
    for (int kind = Anamnesis; kind <= PruebasComplementarias; ++kind)
        if (chosen[kind])
            kinds[next++] = kind;
    return kinds;
}

// Spreads the remaining sections over the remaining visits: about the average each, with
// some visits bare and some full, and the total always exact.
int sectionsForVisit(DemoRandom& ARandom, std::int64_t ARemaining, std::int64_t AVisitsLeft) {
    // mean100 is the per-visit average in hundredths, and its fractional part is the chance of
    // rounding up. Example: 250 sections over 100 visits gives 2, plus 1 when the draw is below
    // 50.
    const std::int64_t mean100 = ARemaining * 100 / AVisitsLeft;
    std::int64_t count = mean100 / 100 + (ARandom.between(0, 99) < mean100 % 100 ? 1 : 0);
    if (ARandom.percent(40))
        count += ARandom.percent(50) ? 1 : -1;
    // atLeast is what this visit must take so that the visits left, at the maximum each, can still
    // hold the rest. The clamp also keeps the count no higher than the sections remaining and
    // MaxSectionsPerVisit.
    const std::int64_t atLeast = ARemaining - (AVisitsLeft - 1) * MaxSectionsPerVisit;
    count = std::clamp<std::int64_t>(count, std::max<std::int64_t>(atLeast, 0),
                                     std::min<std::int64_t>(ARemaining, MaxSectionsPerVisit));
    return static_cast<int>(count);
}

// The same text is stored as RTF for about ARtfPercent percent of memos and as plain text
// otherwise.
std::string memoFor(DemoRandom& ARandom, std::string APlain, int ARtfPercent) {
    return ARandom.percent(ARtfPercent) ? toRtf(APlain) : APlain;
}

// Works in seconds from the start of the day and carries over whole days. Example: 23:30 is 84600
// seconds; plus 60 minutes gives 88200, which is the next day at 1800 seconds.
Stamp later(const Stamp& AStamp, int AMinutes) {
    const int total = AStamp.second + AMinutes * 60;
    return Stamp{AStamp.day + total / 86400, total % 86400};
}

} // namespace

// Draws patient, then complaint, then practitioner from the visit's own stream, so an id yields
// the same visit wherever it is rebuilt. The date uses no draws: spreadStamp places visit AId by
// its position among all visits. The older half is every day before the middle of the history.
DemoVisit makeVisit(const DemoPlan& APlan, int AId) {
    DemoRandom random = DemoRandom::forRecord(APlan.Seed, Stream::Visits, AId);
    DemoVisit visit;
    visit.Id = AId;
    visit.Historia = pickPatient(random, APlan);
    visit.Complaint = pickComplaint(random);
    visit.Fecha =
        spreadStamp(APlan.HistoryFirstDay, APlan.HistoryDays, AId - 1, APlan.Counts.Visits);
    const bool olderHalf = visit.Fecha.day < APlan.HistoryFirstDay + APlan.HistoryDays / 2;
    visit.Medico = pickPractitioner(random, complaintAt(visit.Complaint), olderHalf);
    return visit;
}

// Maps a day's offset into the history in proportion to a visit id, clamped to 1..Visits. Example:
// with 1000 history days and 5000 visits, offset 200 gives 200 * 5000 / 1000 + 1 = 1001.
int visitAround(const DemoPlan& APlan, int ADay) {
    const std::int64_t visits = APlan.Counts.Visits;
    const std::int64_t offset = std::clamp(ADay - APlan.HistoryFirstDay, 0, APlan.HistoryDays - 1);
    return static_cast<int>(
        std::clamp<std::int64_t>(offset * visits / APlan.HistoryDays + 1, 1, visits));
}

void writeVisits(SqlOutput& AOut, const DemoPlan& APlan) {
    InsertBatch rows(AOut, "gm_visitas",
                     "ID, HISTORIA, FECHA, MEDICO, SEGURO, TARIFA, VISTO, MOTIVOC, OBS, USRINS, "
                     "FECINS, USRMOD, FECMOD");
    for (int id = 1; id <= APlan.Counts.Visits; ++id) {
        const DemoVisit visit = makeVisit(APlan, id);
        const Complaint& complaint = complaintAt(visit.Complaint);
        // A separate stream for the same id, so these columns take no draws from the stream that
        // makeVisit replays.
        DemoRandom random = DemoRandom::forRecord(APlan.Seed, Stream::Visits, id, 1);
        rows.row().integer(id).integer(visit.Historia).stamp(visit.Fecha).integer(visit.Medico);
        // Every visit gets SEGURO 1 and TARIFA 0.
        rows.integer(1).integer(0).text(random.percent(97) ? "S" : "N").text(complaint.Reason);
        if (random.percent(75))
            rows.text(memoFor(random, progressNote(complaint, random), 15));
        else
            rows.text("");
        // USRINS and FECINS repeat the practitioner and the visit time.
        rows.integer(visit.Medico).stamp(visit.Fecha);
        if (random.percent(35)) {
            // Saved again later the same day, or by the administrator some days on.
            const bool byAdministrator = random.percent(5);
            // -1 marks the administrator in USRMOD. A practitioner's edit comes 5 to 240 minutes
            // after the visit, and an administrator's comes 1440 to 14400 minutes (1 to 10 days)
            // after.
            rows.integer(byAdministrator ? -1 : visit.Medico);
            rows.stamp(later(visit.Fecha, byAdministrator ? random.between(1440, 14400)
                                                          : random.between(5, 240)));
        } else {
            // Visits never saved again keep USRMOD and FECMOD as NULL.
            rows.null().null();
        }
    }
}

void writeSectionKinds(SqlOutput& AOut) {
    InsertBatch rows(AOut, "gm_parrafos", "ID, NOMBRE");
    // Row 0 and the nameless rows are left-overs of the old program that the workstation
    // must not offer.
    rows.row().integer(0).text("(SIN CLASIFICAR)");
    rows.row().integer(Anamnesis).text("ANAMNESIS");
    rows.row().integer(Exploracion).text("EXPLORACIÓN");
    rows.row().integer(Diagnostico).text("DIAGNÓSTICO");
    rows.row().integer(Tratamiento).text("TRATAMIENTO");
    rows.row().integer(Evolucion).text("EVOLUCIÓN");
    rows.row().integer(PruebasComplementarias).text("PRUEBAS COMPLEMENTARIAS");
    rows.row().integer(7).text("   ");
    rows.row().integer(8).null();
}

void writeSections(SqlOutput& AOut, const DemoPlan& APlan) {
    InsertBatch rows(AOut, "gm_resultados", "ID, VISITA, MEDICO, PARRAFO, FECHA, ACTIVO, MEMO");
    // The budget is one stream for the whole table, so each visit's count depends on every count
    // before it.
    DemoRandom budget = DemoRandom::forRecord(APlan.Seed, Stream::Sections, 0);
    std::int64_t remaining = APlan.Counts.Sections;
    int id = 0;
    for (int visitId = 1; visitId <= APlan.Counts.Visits && remaining > 0; ++visitId) {
        const int count = sectionsForVisit(budget, remaining, APlan.Counts.Visits - visitId + 1);
        remaining -= count;
        // A visit with no sections is not rebuilt and takes no per-visit draws.
        if (count == 0)
            continue;
        const DemoVisit visit = makeVisit(APlan, visitId);
        const Complaint& complaint = complaintAt(visit.Complaint);
        DemoRandom random = DemoRandom::forRecord(APlan.Seed, Stream::Sections, visitId);
        const auto kinds = kindsFor(random, count);
        for (int i = 0; i < count; ++i) {
            // Section ids run from 1 in visit order, with no gaps.
            rows.row().integer(++id).integer(visitId).integer(visit.Medico).integer(kinds[i]);
            // Each section is stamped 3 to 25 minutes after its visit.
            rows.stamp(later(visit.Fecha, random.between(3, 25)));
            rows.text(random.percent(96) ? "S" : "N");
            rows.text(memoFor(random, sectionText(complaint, kinds[i], random), 12));
        }
    }
}

} // namespace demo
