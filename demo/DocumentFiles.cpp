/*
 * Produces document bytes as a BlobValue: a literal head, then BlobParts, each a text with a fill
 * character, a fill count and a repeat count. makePdf writes six numbered objects and records each
 * one's offset for the cross-reference table. It then puts repeated comment lines before the table
 * and points startxref past them. padJpeg cuts a JPEG after its APP0 segment and inserts full and
 * remainder COM segments there. makeDicom builds the preamble, meta group and header elements, and
 * ends in pixel data made of one gradient row repeated.
 */
#include "DocumentFiles.h"

#include "Utf8Text.h"

#include <cmath>
#include <cstdio>

namespace demo {

namespace {

constexpr std::int64_t PdfPaddingLine = 128;
constexpr std::int64_t JpegCommentMax = 65535; // a segment's length field counts itself

// Text for a PDF literal string in WinAnsi: Latin-1 letters as octal escapes, anything
// beyond as "?".
std::string pdfString(std::string_view AText) {
    // Parentheses and backslash are escaped because they delimit the literal. Latin-1 letters
    // become three-digit octal, so é (0xE9) is written as \351. Control characters and 0x80 to
    // 0x9F fall to "?" as well.
    std::string out = "(";
    forEachCodePoint(AText, [&](char32_t ACode) {
        if (ACode == U'(' || ACode == U')' || ACode == U'\\') {
            out += '\\';
            out += static_cast<char>(ACode);
        } else if (ACode >= 0x20 && ACode < 0x7F) {
            out += static_cast<char>(ACode);
        } else if (ACode >= 0xA0 && ACode <= 0xFF) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", unsigned(ACode));
            out += octal;
        } else {
            out += '?';
        }
    });
    return out + ")";
}

std::string pdfContent(const PdfPage& APage) {
    // The title is set at 15 points from (56, 780) on the 595 by 842 page. The body lines follow
    // at 10 points with 14-point leading, starting 30 points lower; each is shown and then T*
    // moves to the next line.
    std::string content = "BT\n/F1 15 Tf\n56 780 Td\n" + pdfString(APage.Title) + " Tj\n";
    content += "/F1 10 Tf\n14 TL\n0 -30 Td\n";
    for (const std::string& line : APage.Lines)
        content += pdfString(line) + " Tj T*\n";
    return content + "ET\n";
}

std::string xrefEntry(std::int64_t AOffset) {
    // Every entry is exactly 20 bytes: ten offset digits, a space, the generation, a space, "n", a
    // space and a newline. The buffer adds room for the terminating NUL.
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(AOffset));
    return entry;
}

void appendBigEndian16(std::string& AOut, std::uint32_t AValue) {
    AOut += static_cast<char>((AValue >> 8) & 0xFF);
    AOut += static_cast<char>(AValue & 0xFF);
}

void appendLittleEndian(std::string& AOut, std::uint32_t AValue, int ABytes) {
    for (int i = 0; i < ABytes; ++i)
        AOut += static_cast<char>((AValue >> (8 * i)) & 0xFF);
}

// One element of explicit-VR little-endian DICOM; AValue is padded to an even length.
void appendElement(std::string& AOut, std::uint16_t AGroup, std::uint16_t AElement,
                   std::string_view AVr, std::string AValue, char APad = ' ') {
    // The value length is made even by one APad byte. UI callers pad with NUL, the rest with a
    // blank.
    if (AValue.size() % 2 != 0)
        AValue += APad;
    appendLittleEndian(AOut, AGroup, 2);
    appendLittleEndian(AOut, AElement, 2);
    AOut.append(AVr);
    // OB and OW carry two reserved zero bytes and a 4-byte length; the other VRs carry a 2-byte
    // length.
    if (AVr == "OB" || AVr == "OW") {
        appendLittleEndian(AOut, 0, 2);
        appendLittleEndian(AOut, std::uint32_t(AValue.size()), 4);
    } else {
        appendLittleEndian(AOut, std::uint32_t(AValue.size()), 2);
    }
    AOut += AValue;
}

std::string unsigned16(std::uint32_t AValue) {
    std::string value;
    appendLittleEndian(value, AValue, 2);
    return value;
}

std::string latin1(std::string_view AText) {
    std::string out;
    forEachCodePoint(
        AText, [&](char32_t ACode) { out += ACode <= 0xFF ? static_cast<char>(ACode) : '?'; });
    return out;
}

std::string dicomMetaGroup(std::uint64_t AInstance) {
    std::string elements;
    appendElement(elements, 0x0002, 0x0001, "OB", std::string("\0\1", 2));
    appendElement(elements, 0x0002, 0x0002, "UI", "1.2.840.10008.5.1.4.1.1.7", '\0');
    appendElement(elements, 0x0002, 0x0003, "UI", "2.25." + std::to_string(AInstance), '\0');
    appendElement(elements, 0x0002, 0x0010, "UI", "1.2.840.10008.1.2.1", '\0');
    std::string group;
    std::string length;
    appendLittleEndian(length, std::uint32_t(elements.size()), 4);
    // The group length counts the bytes of the elements after it. Those elements are therefore
    // built first, and the length element is placed in front of them.
    appendElement(group, 0x0002, 0x0000, "UL", length);
    return group + elements;
}

} // namespace

BlobValue makePdf(const PdfPage& APage, std::int64_t ATargetBytes) {
    const std::string content = pdfContent(APage);
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
        "/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Title " + pdfString(APage.Title) + " /Creator (Consulta - gestor documental) >>"};
    std::string head = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::string offsets;
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        offsets += xrefEntry(std::int64_t(head.size()));
        head += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // Comment lines between the last object and the cross-reference table change nothing
    // for a reader; only the table's own offset moves. Each line is "\n%" and blanks, so the
    // table then starts on a line of its own after one more line break.
    const std::int64_t lines =
        ATargetBytes > std::int64_t(head.size()) + 600
            ? (ATargetBytes - std::int64_t(head.size()) - 600) / PdfPaddingLine
            : 0;
    // 600 bytes are kept back for the tail, so the result comes to about ATargetBytes. Example: a
    // target of 100000 and a 900-byte head give (100000 - 900 - 600) / 128 = 769 lines. The table
    // then starts at 900 + 769 * 128 + 1 = 99333, the 1 being the tail's leading line break.
    const std::int64_t xrefOffset =
        std::int64_t(head.size()) + lines * PdfPaddingLine + (lines > 0 ? 1 : 0);
    std::string tail = std::string(lines > 0 ? "\n" : "") + "xref\n0 " +
                       std::to_string(std::size(objects) + 1) + "\n0000000000 65535 f \n" +
                       offsets + "trailer\n<< /Size " + std::to_string(std::size(objects) + 1) +
                       " /Root 1 0 R /Info 6 0 R >>\nstartxref\n" + std::to_string(xrefOffset) +
                       "\n%%EOF\n";
    BlobValue pdf = BlobValue::literal(std::move(head));
    // Each line is "\n%" and 126 blanks, and all of them are written as one repeated part.
    if (lines > 0)
        pdf.Parts.push_back(BlobPart{"\n%", ' ', PdfPaddingLine - 2, lines});
    pdf.Parts.push_back(BlobPart{std::move(tail)});
    return pdf;
}

BlobValue padJpeg(const std::string& AJpeg, std::int64_t ATargetBytes) {
    std::int64_t missing = ATargetBytes - std::int64_t(AJpeg.size());
    if (missing < 8)
        return BlobValue::literal(AJpeg);
    // After the JFIF header when there is one, since readers expect it right after SOI.
    std::size_t insertAt = 2;
    // A 0xE0 at byte 3 marks an APP0 segment right after SOI. Insertion then goes at 4 + its
    // big-endian length: a length of 16 gives offset 20, made of two SOI bytes, two marker bytes
    // and the 16 bytes the length counts.
    if (AJpeg.size() > 6 && static_cast<unsigned char>(AJpeg[3]) == 0xE0)
        insertAt = 4 + ((static_cast<unsigned char>(AJpeg[4]) << 8) |
                        static_cast<unsigned char>(AJpeg[5]));
    BlobValue jpeg = BlobValue::literal(AJpeg.substr(0, insertAt));
    const std::int64_t segment = JpegCommentMax + 2;
    // A full segment is the marker, length 0xFFFF and 65533 blanks, 65537 bytes in all. Example:
    // 180000 missing bytes give two of them and leave 48926.
    if (missing / segment > 0) {
        jpeg.Parts.push_back(
            BlobPart{"\xFF\xFE\xFF\xFF", ' ', JpegCommentMax - 2, missing / segment});
        missing %= segment;
    }
    // The remainder is at most 65536, so its length of missing - 2 fits in 16 bits. A remainder of
    // 1 to 3 bytes adds nothing, which leaves the file that much short of the target.
    if (missing >= 4) {
        std::string header = "\xFF\xFE";
        appendBigEndian16(header, std::uint32_t(missing - 2));
        jpeg.Parts.push_back(BlobPart{header, ' ', missing - 4, 1});
    }
    jpeg.Parts.push_back(BlobPart{AJpeg.substr(insertAt)});
    return jpeg;
}

BlobValue makeDicom(std::string_view APatientName, int AHistoria, std::uint64_t AInstance,
                    std::int64_t ATargetBytes) {
    // Pixels take two bytes each, so the side is the square root of half the target, at least 64.
    // A target of 2000000 bytes gives 1000 pixels a side.
    const int side =
        ATargetBytes > 0 ? std::max(64, int(std::sqrt(double(ATargetBytes) / 2.0))) : 128;
    std::string head(128, '\0');
    head += "DICM";
    head += dicomMetaGroup(AInstance);
    appendElement(head, 0x0008, 0x0005, "CS", "ISO_IR 100");
    appendElement(head, 0x0008, 0x0060, "CS", "MR");
    appendElement(head, 0x0010, 0x0010, "PN", latin1(APatientName));
    appendElement(head, 0x0010, 0x0020, "LO", std::to_string(AHistoria));
    appendElement(head, 0x0028, 0x0002, "US", unsigned16(1));
    appendElement(head, 0x0028, 0x0004, "CS", "MONOCHROME2");
    appendElement(head, 0x0028, 0x0010, "US", unsigned16(std::uint32_t(side)));
    appendElement(head, 0x0028, 0x0011, "US", unsigned16(std::uint32_t(side)));
    appendElement(head, 0x0028, 0x0100, "US", unsigned16(16));
    appendElement(head, 0x0028, 0x0101, "US", unsigned16(12));
    appendElement(head, 0x0028, 0x0102, "US", unsigned16(11));
    appendElement(head, 0x0028, 0x0103, "US", unsigned16(0));
    // The pixel data element's header; its rows follow as one repeated gradient row.
    appendLittleEndian(head, 0x7FE0, 2);
    appendLittleEndian(head, 0x0010, 2);
    head += "OW";
    appendLittleEndian(head, 0, 2);
    // The value length is side * side * 2, which matches side rows of side 16-bit pixels.
    appendLittleEndian(head, std::uint32_t(side) * std::uint32_t(side) * 2, 4);
    std::string row;
    for (int x = 0; x < side; ++x)
        appendLittleEndian(row, std::uint32_t(x * 4095 / side), 2);
    BlobValue dicom = BlobValue::literal(std::move(head));
    dicom.Parts.push_back(BlobPart{std::move(row), 0, 0, side});
    return dicom;
}

} // namespace demo
