#pragma once

// Documents attached to patients' records: scanned reports, ECG strips and radiographs as
// JPEG, reports as PDF, a dermatoscopy bitmap and DICOM images. Like patients, a document's
// description is a pure function of the seed and its number; only its bytes are made when
// the table is written.

#include "DemoPlan.h"
#include "SqlWriter.h"

#include <string>

namespace demo {

enum class DocumentKind { ScanJpeg, EcgJpeg, RadiographJpeg, Pdf, Bitmap, Dicom };

struct DemoDocument {
    int Id = 0;
    int Historia = 0;
    DocumentKind Kind = DocumentKind::Pdf;
    std::string Archivo;
    std::string Descripcion;
    Stamp Fecha;
    std::int64_t TargetBytes = 0; // 0: the natural size of the content
    int Variant = 0;
};

// The first documents are fixed so that every kind, and the odd rows old practices have,
// are present in any demo with at least this many documents.
inline constexpr int FixedDocuments = 6;

DemoDocument makeDocument(const DemoPlan& APlan, int AId);
// The record number used by the one document whose patient no longer exists.
int orphanHistoria(const DemoPlan& APlan);

// Gives the total size of the documents' contents.
std::int64_t writeDocuments(SqlOutput& AOut, const DemoPlan& APlan);

} // namespace demo
