/*
 * Holds the demo practice's fixed clinical wording and turns it into visit text. A visit picks a
 * complaint index through pickComplaint and fetches the entry with complaintAt. It then builds its
 * section texts and progress note from that same entry, so every text of the visit matches its
 * reason. Templates may carry "{low-high}" placeholders, which expandTemplate replaces with random
 * whole numbers, and every routine draws from the DemoRandom passed in.
 */
#include "ClinicalTexts.h"

#include <charconv>

namespace demo {

namespace {

// Each entry gives the visit reason, the practitioner who usually sees it (0 for any), and six
// templates in SectionKind order, so Sections[0] is the anamnesis and Sections[5] the
// complementary tests. Entry 0 must stay the plain consultation, because pickComplaint gives index
// 0 its own share of draws.
constexpr Complaint Complaints[] = {
    {"CONSULTA EN CLÍNICA",
     0,
     {"Acude para valoración general sin clínica aguda.",
      "Buen estado general. TA {110-140}/{65-90} mmHg.", "Sin patología aguda.",
      "Recomendaciones higiénico-dietéticas.", "Sin incidencias.", "Analítica general de rutina."}},
    {"DOLOR LUMBAR",
     0,
     {"Dolor lumbar de {2-10} días de evolución tras esfuerzo, sin irradiación a miembros.",
      "Contractura paravertebral lumbar. Lasègue negativo bilateral. Sin déficit neurológico.",
      "Lumbalgia mecánica aguda.",
      "Ibuprofeno 600 mg cada 8 horas con comidas durante 5 días. Calor local. Evitar cargas.",
      "Mejoría progresiva. Revisión si no cede en dos semanas.",
      "No precisa pruebas de imagen por ahora."}},
    {"FIEBRE Y TOS",
     0,
     {"Fiebre de hasta 38,{1-9} ºC y tos productiva desde hace {2-6} días.",
      "Orofaringe hiperémica. Auscultación: roncus dispersos, sin crepitantes. SatO2 {95-99} %.",
      "Bronquitis aguda.", "Paracetamol 1 g cada 8 horas si fiebre. Abundantes líquidos.",
      "Afebril a las 72 horas; persiste tos leve.", "Radiografía de tórax si persiste la fiebre."}},
    {"CONTROL TENSIÓN ARTERIAL",
     0,
     {"Hipertenso conocido en tratamiento. Refiere buen cumplimiento terapéutico.",
      "TA {120-165}/{70-100} mmHg. FC {60-95} lpm. Auscultación cardiopulmonar normal.",
      "Hipertensión arterial esencial.",
      "Continúa con enalapril 10 mg cada 12 horas. Dieta hiposódica y ejercicio.",
      "Cifras tensionales en objetivo.", "Analítica con función renal e ionograma."}},
    {"RESULTADOS ANALÍTICA",
     0,
     {"Acude a recoger los resultados de la analítica de control.", "Sin hallazgos de interés.",
      "Hipercolesterolemia leve.", "Dieta y ejercicio. Nueva analítica en seis meses.",
      "Pendiente de nuevo control.",
      "Colesterol total {200-260} mg/dL, LDL {120-180} mg/dL, glucosa {80-105} mg/dL."}},
    {"CEFALEA",
     0,
     {"Cefalea frontal opresiva de predominio vespertino, sin signos de alarma.",
      "Exploración neurológica normal. Pupilas isocóricas y normorreactivas.", "Cefalea tensional.",
      "Paracetamol 1 g si dolor. Higiene del sueño.", "Menor frecuencia de episodios.",
      "No precisa."}},
    {"REVISIÓN NIÑO SANO",
     2,
     {"Revisión del programa de salud infantil. Sin incidencias desde la última visita.",
      "Peso y talla en percentil {25-75}. Desarrollo psicomotor adecuado a su edad.", "Niño sano.",
      "Calendario vacunal al día. Próxima revisión según programa.", "Crecimiento adecuado.",
      "No precisa."}},
    {"LESIÓN CUTÁNEA",
     5,
     {"Lesión pigmentada en la espalda que ha cambiado de tamaño en los últimos meses.",
      "Lesión de {4-12} mm de bordes irregulares y dos tonalidades.", "Nevus atípico a estudio.",
      "Se programa extirpación con estudio histológico.",
      "Herida quirúrgica sin signos de infección.", "Dermatoscopia: patrón reticular atípico."}},
    {"ESGUINCE DE TOBILLO",
     6,
     {"Inversión forzada del tobillo derecho hace {1-3} días jugando al fútbol.",
      "Edema y dolor sobre el ligamento peroneoastragalino anterior. Sin dolor óseo.",
      "Esguince de tobillo grado I.",
      "Reposo relativo, hielo, elevación y vendaje compresivo. Ibuprofeno 400 mg cada 8 horas.",
      "Deambula sin dolor.", "No cumple criterios de Ottawa para radiografía."}},
    {"CONTROL DIABETES",
     0,
     {"Diabético tipo 2. Glucemias capilares entre {110-180} mg/dL.",
      "Pies sin lesiones. Pulsos pedios presentes. IMC {24-33}.",
      "Diabetes mellitus tipo 2 con control aceptable.", "Metformina 850 mg cada 12 horas.",
      "Buen control metabólico.", "HbA1c {6-8},{0-9} %."}},
    {"PALPITACIONES",
     4,
     {"Episodios de palpitaciones autolimitadas de segundos de duración.",
      "Auscultación cardiaca rítmica, sin soplos. TA {115-140}/{70-85} mmHg.",
      "Extrasistolia benigna.", "Reducir café y estimulantes. Control en Cardiología.",
      "Asintomático.", "ECG: ritmo sinusal a {60-90} lpm, sin alteraciones de la repolarización."}},
    {"ODINOFAGIA",
     0,
     {"Dolor de garganta y fiebre desde ayer.",
      "Amígdalas hipertróficas con exudado. Adenopatías laterocervicales dolorosas.",
      "Amigdalitis aguda.", "Amoxicilina 500 mg cada 8 horas durante 7 días.", "Resuelto.",
      "Test rápido de estreptococo positivo."}},
    {"REVISIÓN GINECOLÓGICA",
     7,
     {"Revisión anual. Ciclos regulares. Sin sangrados intermenstruales.",
      "Exploración mamaria sin hallazgos.", "Revisión ginecológica normal.", "Control en un año.",
      "Sin cambios.", "Citología cervical remitida al laboratorio."}},
    {"RENOVACIÓN DE RECETAS",
     0,
     {"Solicita renovar su medicación crónica.", "Sin cambios respecto a la última visita.",
      "Paciente crónico estable.", "Se renuevan las recetas para tres meses.", "Estable.",
      "No precisa."}},
    {"DOLOR ABDOMINAL",
     0,
     {"Dolor epigástrico postprandial de {1-4} semanas, sin vómitos ni pérdida de peso.",
      "Abdomen blando y depresible, molestia a la palpación epigástrica. Murphy negativo.",
      "Dispepsia funcional.", "Omeprazol 20 mg en ayunas durante 4 semanas.",
      "Mejoría con el tratamiento.", "Ecografía abdominal solicitada."}},
};

// clang-format off
constexpr std::string_view AppointmentReasons[] = {
    "PRIMERA VISITA", "REVISIÓN", "REVISIÓN", "RESULTADOS ANALÍTICA", "CURA", "RECETAS",
    "VACUNACIÓN", "CERTIFICADO MÉDICO", "DOLOR LUMBAR", "CONTROL TENSIÓN", "CONSULTA",
    "CONSULTA", "EXTRACCIÓN ANALÍTICA", "INFILTRACIÓN", "ECOGRAFÍA", "ELECTROCARDIOGRAMA"};
// clang-format on

constexpr std::string_view Follow[] = {
    "Se explica el tratamiento y se resuelven dudas.", "Acude acompañado de un familiar.",
    "Se entrega informe al paciente.", "Revisión en {2-6} semanas o antes si empeora.",
    "Se le recuerda traer la tarjeta sanitaria."};

} // namespace

// The count is taken from the table itself, so adding or removing an entry needs no other change
// in this file.
int complaintCount() {
    return static_cast<int>(std::size(Complaints));
}

// Expects AIndex from 0 to complaintCount() - 1; the index goes straight into the array.
const Complaint& complaintAt(int AIndex) {
    return Complaints[AIndex];
}

// Index 0 is returned whenever the 25 percent draw succeeds; otherwise the index comes from a
// range that starts at 1, so the second call never adds to the plain consultation's share.
int pickComplaint(DemoRandom& ARandom) {
    // The plain consultation reason is the one the workstation itself writes on every new
    // visit, so a good share of visits keep it.
    return ARandom.percent(25) ? 0 : ARandom.between(1, complaintCount() - 1);
}

// AKind is a SectionKind from 1 to 6 and is shifted down by one to index Sections. Each call
// expands the template afresh, so two calls for the same section can give different numbers.
std::string sectionText(const Complaint& AComplaint, int AKind, DemoRandom& ARandom) {
    return expandTemplate(AComplaint.Sections[AKind - 1], ARandom);
}

// Builds the note from the anamnesis, exploration, diagnosis and treatment sections in that order,
// one per line with CRLF breaks; the evolution and complementary-test sections are left out.
std::string progressNote(const Complaint& AComplaint, DemoRandom& ARandom) {
    std::string note = sectionText(AComplaint, Anamnesis, ARandom);
    note += "\r\n" + sectionText(AComplaint, Exploracion, ARandom);
    note += "\r\nJC: " + sectionText(AComplaint, Diagnostico, ARandom);
    note += "\r\n" + sectionText(AComplaint, Tratamiento, ARandom);
    // When percent(40) succeeds a follow-up line is added; it also goes through expandTemplate
    // because one of those lines holds a "{2-6}" range.
    if (ARandom.percent(40))
        note += "\r\n" + expandTemplate(ARandom.pick<std::string_view>(Follow), ARandom);
    return note;
}

// Some reasons appear twice in the table, which gives them more entries to be drawn from than the
// others.
std::string_view appointmentReason(DemoRandom& ARandom) {
    return ARandom.pick<std::string_view>(AppointmentReasons);
}

// Scans left to right: text before each "{" is copied unchanged, the braced range is replaced by a
// number, and the scan resumes after the "}". For "TA {120-165}/{70-100} mmHg" the result is "TA
// ", a number from the first range, "/", a number from the second, and then " mmHg", the tail
// copied on the last pass.
std::string expandTemplate(std::string_view ATemplate, DemoRandom& ARandom) {
    std::string out;
    std::size_t at = 0;
    while (at < ATemplate.size()) {
        const std::size_t open = ATemplate.find('{', at);
        const std::size_t close = ATemplate.find('}', open);
        const std::size_t dash = ATemplate.find('-', open);
        // The rest of the template is copied literally and the scan ends when no "{" remains, when
        // no "}" follows it, or when the first "-" after it lies beyond that "}". Searching for
        // "}" from npos also yields npos, so a missing "{" falls into the same case.
        if (open == std::string_view::npos || close == std::string_view::npos || dash > close) {
            out.append(ATemplate.substr(at));
            break;
        }
        int low = 0;
        int high = 0;
        // A bound that fails to parse leaves its variable at 0.
        std::from_chars(ATemplate.data() + open + 1, ATemplate.data() + dash, low);
        std::from_chars(ATemplate.data() + dash + 1, ATemplate.data() + close, high);
        out.append(ATemplate.substr(at, open - at));
        // std::max keeps the upper bound from falling below the lower one, so a reversed range
        // such as "{9-3}" passes 9 as both bounds.
        out += std::to_string(ARandom.between(low, std::max(low, high)));
        at = close + 1;
    }
    return out;
}

} // namespace demo
