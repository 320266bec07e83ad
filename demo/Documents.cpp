/*
 * Builds the gd_documentos table. makeDocument derives every descriptive field of document AId
 * from its own generator in a fixed order, and ids 1 to 6 then take fixed kinds or details.
 * writeDocuments goes through ids 1 to Counts.Documents. A ContentMaker turns each description
 * into bytes from a second generator for the same id. PDFs and DICOM files use the patient's data,
 * the bitmap is drawn afresh, and JPEGs come from a small cache of pictures per kind and variant,
 * padded to the document's target.
 */
#include "Documents.h"

#include "DocumentFiles.h"
#include "ImageMaker.h"
#include "Patients.h"

#include <map>
#include <utility>

namespace demo {

namespace {

constexpr std::string_view PracticeName = "CLÍNICA DEMO DEL VINALOPÓ - Aspe (Alicante)";

struct DocumentTitle {
    std::string_view Stem;
    std::string_view Description;
};

constexpr DocumentTitle ScanTitles[] = {
    {"informe_alta_hospitalaria", "Informe de alta hospitalaria"},
    {"analitica_escaneada", "Analítica (copia escaneada)"},
    {"volante_derivacion", "Volante de derivación a especialista"},
    {"consentimiento_firmado", "Consentimiento informado firmado"},
    {"informe_urgencias", "Informe de urgencias del hospital comarcal"},
    {"receta_especialista", "Receta del especialista externo"}};
constexpr DocumentTitle EcgTitles[] = {
    {"electrocardiograma", "Electrocardiograma de 12 derivaciones"},
    {"ecg_control", "ECG de control"}};
constexpr DocumentTitle RadiographTitles[] = {{"radiografia_torax", "Radiografía de tórax PA"},
                                              {"rx_torax_control", "Rx tórax de control"}};
constexpr DocumentTitle PdfTitles[] = {
    {"informe_analitica", "Analítica completa con perfil lipídico"},
    {"informe_cardiologia", "Informe de cardiología"},
    {"consentimiento_informado", "Consentimiento informado"},
    {"informe_resonancia", "Informe de resonancia magnética"},
    {"justificante_asistencia", "Justificante de asistencia a consulta"},
    {"informe_ecografia", "Informe de ecografía abdominal"}};
constexpr DocumentTitle DicomTitle{"resonancia_rodilla", "Resonancia de rodilla (DICOM)"};
constexpr DocumentTitle BitmapTitle{"dermatoscopia_lesion", "Dermatoscopia de lesión pigmentada"};

// These bound Variant, and together with the kind it keys the picture cache. As a result at most 6
// scan pictures are drawn, plus 3 ECG and 3 radiograph pictures.
constexpr int ScanVariants = 6;
constexpr int OtherImageVariants = 3;

// Cut points 45, 55, 63 and 98 give 45% scans, 10% ECGs, 8% radiographs, 35% PDFs and 2% DICOM.
// Bitmap is never drawn here; only fixedKind gives it, to document 1.
DocumentKind randomKind(DemoRandom& ARandom) {
    const int draw = ARandom.between(0, 99);
    if (draw < 45)
        return DocumentKind::ScanJpeg;
    if (draw < 55)
        return DocumentKind::EcgJpeg;
    if (draw < 63)
        return DocumentKind::RadiographJpeg;
    if (draw < 98)
        return DocumentKind::Pdf;
    return DocumentKind::Dicom;
}

// Bitmap and DICOM have one title each and draw nothing, so their documents take one value fewer
// from the stream.
const DocumentTitle& titleFor(DocumentKind AKind, DemoRandom& ARandom) {
    switch (AKind) {
    case DocumentKind::ScanJpeg:
        return ARandom.pick<DocumentTitle>(ScanTitles);
    case DocumentKind::EcgJpeg:
        return ARandom.pick<DocumentTitle>(EcgTitles);
    case DocumentKind::RadiographJpeg:
        return ARandom.pick<DocumentTitle>(RadiographTitles);
    case DocumentKind::Pdf:
        return ARandom.pick<DocumentTitle>(PdfTitles);
    case DocumentKind::Bitmap:
        return BitmapTitle;
    case DocumentKind::Dicom:
        return DicomTitle;
    }
    return BitmapTitle;
}

std::string_view extensionFor(DocumentKind AKind) {
    switch (AKind) {
    case DocumentKind::Pdf:
        return ".pdf";
    case DocumentKind::Bitmap:
        return ".bmp";
    case DocumentKind::Dicom:
        return ".dcm";
    default:
        return ".jpg";
    }
}

// File names as they reach a practice: tidy names, names with the date, and the scanner's
// or the camera's own.
std::string fileName(const DemoDocument& ADocument, std::string_view AStem, DemoRandom& ARandom) {
    const std::string_view extension = extensionFor(ADocument.Kind);
    // The style chooses the name. Style 0 gives a scan a scanner's name, and style 1 gives any
    // non-PDF a camera's name. Otherwise styles 0 to 5 give the stem with the date and 6 to 9 the
    // bare stem. Example: scan Id 12345 with style 0 becomes SCAN4345.jpg, since 12345 % 9000 =
    // 3345; a PDF with style 1 gets the dated stem.
    const int style = ARandom.between(0, 9);
    if (ADocument.Kind == DocumentKind::ScanJpeg && style == 0)
        return "SCAN" + std::to_string(1000 + ADocument.Id % 9000) + std::string(extension);
    // The number is 1000 plus the minute of the day modulo 1000: 10:30 gives minute 630 and so
    // 1630.
    if (ADocument.Kind != DocumentKind::Pdf && style == 1)
        return "IMG_" + compactDateText(ADocument.Fecha.day) + "_" +
               std::to_string(1000 + ADocument.Fecha.second / 60 % 1000) + std::string(extension);
    if (style < 6)
        return std::string(AStem) + "_" + compactDateText(ADocument.Fecha.day) +
               std::string(extension);
    return std::string(AStem) + std::string(extension);
}

// Sizes for the performance practice: mostly small, a tail up to 5 MB.
std::int64_t largeTarget(DemoRandom& ARandom) {
    // 80% get 50 to 300 KiB, 17% get 300 to 1500 KiB and 3% get 1500 to 5000 KiB.
    const int draw = ARandom.between(0, 99);
    if (draw < 80)
        return ARandom.between(50, 300) * 1024LL;
    if (draw < 97)
        return ARandom.between(300, 1500) * 1024LL;
    return ARandom.between(1500, 5000) * 1024LL;
}

// Documents 1 to 4 get a fixed kind in place of the drawn one. makeDocument still draws a kind for
// them, so the draws that follow start at the same stream position either way.
DocumentKind fixedKind(int AId, DocumentKind ADrawn) {
    switch (AId) {
    case 1:
        return DocumentKind::Bitmap;
    case 2:
        return DocumentKind::Dicom;
    case 3:
        return DocumentKind::Pdf;
    case 4:
        return DocumentKind::ScanJpeg;
    default:
        return ADrawn;
    }
}

// Runs last in makeDocument and overrides what was drawn. Document 4, a scan JPEG through
// fixedKind, gets a .pdf name; document 5 points at a patient that does not exist; document 6
// loses its file name.
void applyFixedDetails(DemoDocument& ADocument, const DemoPlan& APlan) {
    switch (ADocument.Id) {
    case 4: // scanned as a picture, saved under a report's name
        ADocument.Archivo = "informe_escaneado.pdf";
        ADocument.Descripcion = "Informe escaneado como imagen";
        break;
    case 5:
        ADocument.Historia = orphanHistoria(APlan);
        break;
    case 6:
        ADocument.Archivo.clear();
        break;
    default:
        break;
    }
}

std::vector<std::string> pdfBody(const DemoDocument& ADocument, const DemoPatient& APatient,
                                 DemoRandom& ARandom) {
    // The values are drawn in a fixed order: glucose, cholesterol, creatinine, then haemoglobin's
    // whole and decimal parts. A document's report is therefore the same on every run.
    std::vector<std::string> lines = {std::string(PracticeName),
                                      "Paciente: " + APatient.AppNom +
                                          "   Historia: " + std::to_string(APatient.Historia),
                                      "Fecha: " + dateText(ADocument.Fecha.day), ""};
    lines.push_back("Glucosa: " + std::to_string(ARandom.between(72, 140)) + " mg/dL (70-110)");
    lines.push_back("Colesterol total: " + std::to_string(ARandom.between(150, 260)) +
                    " mg/dL (< 200)");
    lines.push_back("Creatinina: 0," + std::to_string(ARandom.between(60, 99)) + " mg/dL");
    lines.push_back("Hemoglobina: " + std::to_string(ARandom.between(11, 16)) + "," +
                    std::to_string(ARandom.between(0, 9)) + " g/dL");
    lines.push_back("");
    lines.push_back("Valoración: resultados revisados en consulta. Control en seis meses.");
    return lines;
}

class ContentMaker {
public:
    explicit ContentMaker(const DemoPlan& APlan) : FPlan(APlan) {}

    BlobValue contentOf(const DemoDocument& ADocument) {
        // Facet 1 keeps the content's draws apart from the facet-0 generator that makeDocument
        // uses for the description.
        DemoRandom random = DemoRandom::forRecord(FPlan.Seed, Stream::Documents, ADocument.Id, 1);
        switch (ADocument.Kind) {
        case DocumentKind::Pdf: {
            const DemoPatient patient = makePatient(FPlan, patientFor(ADocument));
            return makePdf({ADocument.Descripcion, pdfBody(ADocument, patient, random)},
                           ADocument.TargetBytes);
        }
        case DocumentKind::Bitmap:
            return BlobValue::literal(encodeBmp(drawDermatoscopy(random)));
        case DocumentKind::Dicom: {
            const DemoPatient patient = makePatient(FPlan, patientFor(ADocument));
            return makeDicom(patient.App1 + "^" + patient.Nombre, ADocument.Historia, random.next(),
                             ADocument.TargetBytes);
        }
        default:
            // ScanJpeg, EcgJpeg and RadiographJpeg land here: a shared picture grown to this
            // document's own target size.
            return padJpeg(picture(ADocument.Kind, ADocument.Variant), ADocument.TargetBytes);
        }
    }

private:
    int patientFor(const DemoDocument& ADocument) const {
        // Record numbers above Counts.Patients, such as the one orphanHistoria gives, fall back to
        // patient 1, so the content still has a patient to show.
        return ADocument.Historia <= FPlan.Counts.Patients ? ADocument.Historia : 1;
    }

    // Pictures are drawn once per variant: thousands of documents share a few dozen scans.
    const std::string& picture(DocumentKind AKind, int AVariant) {
        // The cache key is (kind, variant). The generator key kind * 100 + variant stays distinct
        // because variants are below 6.
        const auto key = std::make_pair(int(AKind), AVariant);
        auto found = FPictures.find(key);
        if (found != FPictures.end())
            return found->second;
        DemoRandom random = DemoRandom::forRecord(FPlan.Seed, Stream::Documents,
                                                  std::uint64_t(key.first) * 100 + AVariant, 2);
        std::string jpeg;
        if (AKind == DocumentKind::EcgJpeg)
            jpeg = encodeJpeg(drawEcgStrip(random), 80);
        else if (AKind == DocumentKind::RadiographJpeg)
            jpeg = encodeJpeg(drawRadiograph(random), 75, true);
        else
            jpeg = encodeJpeg(drawTextPage(random), 70, true);
        return FPictures.emplace(key, std::move(jpeg)).first->second;
    }

    const DemoPlan& FPlan;
    std::map<std::pair<int, int>, std::string> FPictures;
};

} // namespace

int orphanHistoria(const DemoPlan& APlan) {
    // patientFor treats any number above Counts.Patients as missing; with 2000 patients this gives
    // 502000.
    return APlan.Counts.Patients + 500000;
}

DemoDocument makeDocument(const DemoPlan& APlan, int AId) {
    // The draw order below fixes every value: patient, kind, title, file-name style, variant, then
    // target size. Inserting a draw earlier would change all later fields of every document.
    DemoRandom random = DemoRandom::forRecord(APlan.Seed, Stream::Documents, AId);
    DemoDocument document;
    document.Id = AId;
    document.Historia = pickPatient(random, APlan);
    document.Kind = fixedKind(AId, randomKind(random));
    // Document AId is row AId - 1 of Counts.Documents, spread over the history between 9:00 and
    // 20:00, so ids in order get stamps in order.
    document.Fecha = spreadStamp(APlan.HistoryFirstDay, APlan.HistoryDays, AId - 1,
                                 APlan.Counts.Documents, 9 * 3600, 11 * 3600);
    const DocumentTitle& title = titleFor(document.Kind, random);
    document.Descripcion = title.Description;
    document.Archivo = fileName(document, title.Stem, random);
    document.Variant = int(
        random.below(document.Kind == DocumentKind::ScanJpeg ? ScanVariants : OtherImageVariants));
    if (APlan.LargeDocuments && document.Kind != DocumentKind::Bitmap)
        document.TargetBytes = largeTarget(random);
    applyFixedDetails(document, APlan);
    return document;
}

std::int64_t writeDocuments(SqlOutput& AOut, const DemoPlan& APlan) {
    // The values in each row follow these columns: the id, the content, "Archivo", the file name,
    // the description, the stamp, 0, "VIS", the record number, then 0 and 0.
    InsertBatch rows(AOut, "gd_documentos",
                     "ID, DOCUMENTO, ORIGEN, ARCHIVO, DESCRIPCION, FECHA, INDICE, TIPO, IDTIPO1, "
                     "IDTIPO2, IDTIPO3");
    ContentMaker maker(APlan);
    std::int64_t total = 0;
    for (int id = 1; id <= APlan.Counts.Documents; ++id) {
        const DemoDocument document = makeDocument(APlan, id);
        const BlobValue content = maker.contentOf(document);
        total += content.size();
        rows.row().integer(id).blob(content).text("Archivo");
        rows.text(document.Archivo).text(document.Descripcion).stamp(document.Fecha);
        rows.integer(0).text("VIS").integer(document.Historia).integer(0).integer(0);
    }
    return total;
}

} // namespace demo
