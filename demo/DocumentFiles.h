#pragma once

// The bytes of attached documents: minimal but valid PDFs, DICOM-style images, and padding
// that grows a JPEG or a PDF to a wanted size without breaking it. Padding is described as
// repeated pieces (BlobPart), so a 5 MB document costs the script only a few hundred bytes
// beyond the picture itself.

#include "SqlWriter.h"

#include <string>
#include <string_view>
#include <vector>

namespace demo {

struct PdfPage {
    std::string Title;
    std::vector<std::string> Lines; // UTF-8; written in WinAnsi encoding
};

// A one-page PDF 1.4 with Helvetica text; padded with comment lines up to about
// ATargetBytes when that is larger than the document itself.
BlobValue makePdf(const PdfPage& APage, std::int64_t ATargetBytes = 0);

// A JPEG grown to about ATargetBytes with comment (COM) segments right after its JFIF
// header; decoders skip them. Smaller targets leave the JPEG as it is.
BlobValue padJpeg(const std::string& AJpeg, std::int64_t ATargetBytes);

// A DICOM file as stored on media: preamble, "DICM", file meta group, patient name and number,
// and a square 16-bit greyscale gradient: 128 pixels a side, or as large as makes about
// ATargetBytes.
BlobValue makeDicom(std::string_view APatientName, int AHistoria, std::uint64_t AInstance,
                    std::int64_t ATargetBytes = 0);

} // namespace demo
