/*
 * Generates the gl_tabla audit rows for every working day from the audit's first day up to the day
 * before today, sharing the planned total evenly over those days. Within a day the rows get evenly
 * spaced times with a random offset, and their users, actions and comments come from
 * SessionReplay, which steps through sign-ins, failed attempts, actions and locks. The very first
 * row is a configuration save from DIRECCION. The replay and the times draw from separate random
 * streams, so one does not shift the other.
 */
#include "AuditTrail.h"

#include "Documents.h"
#include "Patients.h"
#include "Practitioners.h"
#include "Visits.h"

#include <string>

namespace demo {

namespace {

// The numbers written to ACCION for each kind of event.
enum AuditAction {
    ActionLogin = 1,
    ActionLock = 2,
    ActionOpenHistory = 5,
    ActionSectionSaved = 6,
    ActionPatientSaved = 7,
    ActionVisit = 8,
    ActionConfiguration = 11,
    ActionExport = 28,
    ActionAttach = 29,
};

constexpr int AdministratorEntry = 0; // the sign-in list's administrator entry
constexpr int NobodySignedIn = -1;    // also the administrator's session
// Rows start at 8:15 (29700 s) and spread over 12.5 hours (45000 s), so the last slot ends at
// 20:45.
constexpr int WorkingDayStart = 8 * 3600 + 15 * 60;
constexpr int WorkingDaySeconds = 12 * 3600 + 30 * 60;

struct Workstation {
    std::string_view Name;
    std::string_view Ip;
};

constexpr Workstation Workstations[] = {{"CONSULTA-01", "192.168.1.21"},
                                        {"CONSULTA-02", "192.168.1.22"},
                                        {"CONSULTA-03", "192.168.1.23"},
                                        {"CONSULTA-04", "192.168.1.24"},
                                        {"CONSULTA-PEDIATRIA", "192.168.1.25"},
                                        {"RECEPCION", "192.168.1.10"},
                                        {"DIRECCION", "192.168.1.5"}};

// A name not in the table falls back to the sixth entry, RECEPCION.
const Workstation& workstationNamed(std::string_view AName) {
    for (const Workstation& workstation : Workstations)
        if (workstation.Name == AName)
            return workstation;
    return Workstations[5];
}

struct AuditRow {
    int Usuario = NobodySignedIn;
    int Accion = 0;
    std::string Comentario;
};

// Replays sign-in sessions one audit row at a time. Between sessions nobody is signed in;
// a failed attempt is recorded under whoever was signed in before the lock, as the
// workstation does.
class SessionReplay {
public:
    // One random stream serves the whole replay, so each row depends on every draw before it and
    // rows must be produced in order.
    explicit SessionReplay(const DemoPlan& APlan)
        : FPlan(APlan), FRandom(DemoRandom::forRecord(APlan.Seed, Stream::Audit, 0)) {}

    // Each day opens with nobody signed in and no locked user.
    void startDay() {
        FSignedIn = false;
        FLockedUser = NobodySignedIn;
    }

    AuditRow next(int ADay) {
        FDay = ADay;
        if (!FSignedIn)
            return FRandom.percent(12) ? failedAttempt() : signIn();
        // The countdown set at sign-in gives exactly that many actions before the session ends.
        if (FActionsLeft-- > 0)
            return action();
        // A session ends either with a lock row naming its user, who then stays on record for
        // failed attempts, or, with no row of its own, by recursing into the next sign-in or
        // failed attempt.
        FSignedIn = false;
        FLockedUser = NobodySignedIn;
        if (FRandom.percent(45)) {
            FLockedUser = FUser;
            return {FUser, ActionLock, "BLOQUEO_CONSULTA MEDICO=" + std::to_string(FUser)};
        }
        return next(ADay);
    }

    AuditRow configurationSaved() {
        std::string fingerprint;
        // The fingerprint is 16 random hexadecimal characters; the rest of the comment is fixed
        // text.
        for (int i = 0; i < 16; ++i)
            fingerprint += "0123456789abcdef"[FRandom.below(16)];
        return {NobodySignedIn, ActionConfiguration,
                "CFG_CIFRADA HOST=192.168.1.5 DB=merolan SHA256=" + fingerprint};
    }

    std::string_view workstation() const { return FWorkstation; }

private:
    // One entry in ten is the administrator; in the older half of the history, entry 7 takes 5 %
    // of the remaining draws.
    int chooseEntry() {
        if (FRandom.percent(10))
            return AdministratorEntry;
        const bool olderHalf = FDay < FPlan.HistoryFirstDay + FPlan.HistoryDays / 2;
        if (olderHalf && FRandom.percent(5))
            return 7; // the gynaecologist, before she left the practice
        return FRandom.pick(workingPractitioners()).Id;
    }

    std::string_view homeOf(int AEntry) const {
        return AEntry == AdministratorEntry ? "DIRECCION" : practitionerById(AEntry).Workstation;
    }

    AuditRow failedAttempt() {
        const int entry = chooseEntry();
        FWorkstation = homeOf(entry);
        // The attempt counter cycles 1, 2, 3, 4, 1 and is reset by a successful sign-in.
        FFailures = FFailures % 4 + 1;
        return {FLockedUser, ActionLogin,
                "LOGIN_FALLIDO MEDICO=" + std::to_string(entry) +
                    " INTENTO=" + std::to_string(FFailures)};
    }

    AuditRow signIn() {
        const int entry = chooseEntry();
        FWorkstation = homeOf(entry);
        FSignedIn = true;
        FFailures = 0;
        // Each session holds between 2 and 24 actions.
        FActionsLeft = FRandom.between(2, 24);
        if (entry == AdministratorEntry) {
            // The administrator's session is recorded under NobodySignedIn, so its actions carry
            // that user too.
            FUser = NobodySignedIn;
            return {FUser, ActionLogin, "LOGIN_OK PERFIL=ADMINISTRADOR"};
        }
        FUser = entry;
        return {FUser, ActionLogin,
                "LOGIN_OK MEDICO=" + std::to_string(entry) + " (" +
                    std::string(practitionerById(entry).Name) + ")"};
    }

    AuditRow action() {
        const DemoCounts& counts = FPlan.Counts;
        // With no patients every action is a lock row, yet the session stays signed in.
        if (counts.Patients == 0)
            return {FUser, ActionLock, "BLOQUEO_CONSULTA MEDICO=" + std::to_string(FUser)};
        // With documents, draws 0–3 attach and 4–7 export; up to 49 are visit rows when there are
        // visits; the rest are patient rows, even draws saving the patient and odd ones opening
        // the history, except that draw 99 in the administrator's session saves the configuration.
        const int draw = FRandom.between(0, 99);
        if (draw < 4 && counts.Documents > 0)
            return documentRow(true);
        if (draw < 8 && counts.Documents > 0)
            return documentRow(false);
        if (draw < 50 && counts.Visits > 0)
            return visitRow(draw);
        if (draw < 99 || FUser != NobodySignedIn)
            return patientRow(draw % 2 == 0);
        return configurationSaved();
    }

    AuditRow patientRow(bool ASaved) {
        const int historia = pickPatient(FRandom, FPlan);
        const std::string hist = "HIST=" + std::to_string(historia);
        if (!ASaved)
            return {FUser, ActionOpenHistory, hist + " CONSULTA_HISTORIA"};
        return {FUser, ActionPatientSaved,
                hist + " PACIENTE=" + makePatient(FPlan, historia).AppNom};
    }

    AuditRow visitRow(int ADraw) {
        // A visit up to 30 before the one visitAround gives for the day, never below ID 1.
        const int around = visitAround(FPlan, FDay) - FRandom.between(0, 30);
        const DemoVisit visit = makeVisit(FPlan, std::max(around, 1));
        const std::string prefix =
            "HIST=" + std::to_string(visit.Historia) + " VISITA=" + std::to_string(visit.Id);
        // Draws under 20 are new visits, 20–29 evolution changes and 30–49 section saves.
        if (ADraw < 20)
            return {FUser, ActionVisit, prefix + " NUEVA_VISITA"};
        if (ADraw < 30)
            return {FUser, ActionVisit, prefix + " MOD_EVOLUCION"};
        return {FUser, ActionSectionSaved,
                prefix + " SECCION=" + std::to_string(FRandom.between(1, 6)) + " GUARDADA"};
    }

    AuditRow documentRow(bool AAttached) {
        const std::int64_t documents = FPlan.Counts.Documents;
        const std::int64_t offset =
            std::clamp(FDay - FPlan.HistoryFirstDay, 0, FPlan.HistoryDays - 1);
        // The document ID follows the day's place in the history, less 0–3 and clamped to
        // 1..documents; e.g. 1000 documents, 500 days and an offset of 250 give 501 down to 498.
        // action only calls this when there are documents, so the range is never empty.
        const int id = static_cast<int>(std::clamp<std::int64_t>(
            offset * documents / FPlan.HistoryDays + 1 - FRandom.between(0, 3), 1, documents));
        const DemoDocument document = makeDocument(FPlan, id);
        const std::string hist = "HIST=" + std::to_string(document.Historia);
        if (AAttached)
            return {FUser, ActionAttach,
                    hist + " ARCH=" + document.Archivo + " DES=" + document.Descripcion};
        // A document without a file name is exported under a name built from its ID.
        const std::string exported =
            document.Archivo.empty() ? "doc_" + std::to_string(id) + ".jpg" : document.Archivo;
        return {FUser, ActionExport,
                hist + " DOC=" + std::to_string(id) + " EXPORTADO=" + exported};
    }

    const DemoPlan& FPlan;
    DemoRandom FRandom;
    int FDay = 0;
    bool FSignedIn = false;
    int FUser = NobodySignedIn;
    int FLockedUser = NobodySignedIn;
    int FActionsLeft = 0;
    int FFailures = 0;
    std::string_view FWorkstation = "DIRECCION";
};

void writeRow(InsertBatch& ARows, const Stamp& AWhen, std::string_view AWorkstation,
              const AuditRow& ARow) {
    const Workstation& workstation = workstationNamed(AWorkstation);
    // IP is always written as 0; IP4 gets the workstation's address text.
    ARows.row().stamp(AWhen).integer(0).text(workstation.Ip).integer(ARow.Usuario);
    ARows.integer(ARow.Accion).text(workstation.Name).text(ARow.Comentario);
}

} // namespace

void writeAuditTrail(SqlOutput& AOut, const DemoPlan& APlan) {
    InsertBatch rows(AOut, "gl_tabla", "FECHA, IP, IP4, USUARIO, ACCION, PC, COMENTARIO");
    const std::int64_t total = APlan.Counts.Audit;
    // With no rows planned nothing is written, so the day count below is never divided by.
    if (total == 0)
        return;
    int workingDays = 0;
    for (int day = APlan.AuditFirstDay; day < APlan.Today; ++day)
        workingDays += isWorkingDay(day) ? 1 : 0;
    SessionReplay replay(APlan);
    DemoRandom jitter = DemoRandom::forRecord(APlan.Seed, Stream::Audit, 0, 1);
    std::int64_t written = 0;
    int dayIndex = 0;
    for (int day = APlan.AuditFirstDay; day < APlan.Today; ++day) {
        if (!isWorkingDay(day))
            continue;
        ++dayIndex;
        // The cumulative share less what is already written, so the days add up exactly to the
        // total; e.g. 10 rows over 4 days give 2, 3, 2, 3.
        const std::int64_t quota = total * dayIndex / workingDays - written;
        replay.startDay();
        for (std::int64_t k = 0; k < quota; ++k) {
            // Each row owns a slot of the day and its jitter stays below the slot width, so no row
            // passes the next row's start; max keeps the bound at 1 when a quota exceeds the day's
            // seconds.
            const int slot = static_cast<int>(WorkingDaySeconds / quota);
            const Stamp when{day,
                             WorkingDayStart + static_cast<int>(k * WorkingDaySeconds / quota) +
                                 static_cast<int>(jitter.below(std::uint32_t(std::max(slot, 1))))};
            // The trail begins where the practice began: the connection being configured.
            const AuditRow row = written == 0 ? replay.configurationSaved() : replay.next(day);
            // Every later row takes the workstation of the replay's latest sign-in or attempt.
            writeRow(rows, when, written == 0 ? "DIRECCION" : replay.workstation(), row);
            ++written;
        }
    }
}

} // namespace demo
