// Document contents: padded JPEGs still decode, PDFs keep a cross-reference table that points
// at their objects, DICOM files end with their pixel data, bitmaps carry their own size, and
// the SQL writer keeps statements within bounds.
#include "DocumentFiles.h"
#include "ImageMaker.h"
#include "SqlWriter.h"

#include <turbojpeg.h>

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <vector>

using namespace demo;

namespace {

// Decodes the whole picture; gives its width and height, or -1 x -1 when it fails.
std::pair<int, int> decodeJpeg(const std::string& AJpeg) {
    // Reading the header first gives the size of the RGB buffer, width x height x 3. The full
    // decode then shows that the whole stream is readable. The handle is destroyed on both the
    // success and the failure path.
    tjhandle handle = tjInitDecompress();
    int width = -1, height = -1, subsampling = 0, colourspace = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(AJpeg.data());
    bool ok = tjDecompressHeader3(handle, data, AJpeg.size(), &width, &height, &subsampling,
                                  &colourspace) == 0;
    if (ok) {
        std::vector<unsigned char> pixels(std::size_t(width) * height * 3);
        ok = tjDecompress2(handle, data, AJpeg.size(), pixels.data(), width, 0, height, TJPF_RGB,
                           0) == 0;
    }
    tjDestroy(handle);
    return ok ? std::make_pair(width, height) : std::make_pair(-1, -1);
}

// Reads ACount bytes from AAt, starting with the last, so the first byte ends up lowest. For
// example, bytes 36 00 00 00 (hex) give 54. The cast to unsigned char keeps high bytes from being
// sign-extended.
std::uint32_t littleEndian(const std::string& ABytes, std::size_t AAt, int ACount) {
    std::uint32_t value = 0;
    for (int i = ACount - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(ABytes[AAt + i]);
    return value;
}

const std::string& pagePicture() {
    // The picture is drawn with seed 7 and encoded once, then shared by every parameter.
    static const std::string jpeg = [] {
        DemoRandom random(7);
        return encodeJpeg(drawTextPage(random), 70, true);
    }();
    return jpeg;
}

class PaddedJpeg : public testing::TestWithParam<std::int64_t> {};

TEST_P(PaddedJpeg, DecodesAtTheWantedSize) {
    const std::int64_t target = GetParam();
    // A target below the picture's own size leaves it unpadded, which is why the expected size is
    // the larger of the two. Padding must not change the 800 x 1000 decode.
    const std::string jpeg = padJpeg(pagePicture(), target).flatten();
    const std::int64_t expected = std::max<std::int64_t>(target, pagePicture().size());
    // A remainder of fewer than four bytes cannot hold a comment segment and is left out.
    EXPECT_LE(std::int64_t(jpeg.size()), expected);
    EXPECT_GE(std::int64_t(jpeg.size()), expected - 3);
    EXPECT_EQ(jpeg.substr(0, 4), std::string("\xFF\xD8\xFF\xE0"));
    EXPECT_EQ(decodeJpeg(jpeg), std::make_pair(800, 1000));
}

INSTANTIATE_TEST_SUITE_P(Targets, PaddedJpeg,
                         testing::Values(0, 120 * 1024, 3 * 65537 + 70000, 3 * 65537 + 70002,
                                         5 * 1024 * 1024));

class PdfFile : public testing::TestWithParam<std::int64_t> {};

// The offset after startxref must point at "xref". Each entry's ten-digit offset must point at the
// next "N 0 obj" header in order, and there must be six objects. With a positive target, the file
// must come within 1024 bytes of it.
TEST_P(PdfFile, CrossReferencePointsAtItsObjects) {
    const std::int64_t target = GetParam();
    const std::string pdf =
        makePdf({"Informe de cardiología", {"Paciente: PEÑA, ANA", "Fracción (eyección) 60 %"}},
                target)
            .flatten();
    ASSERT_TRUE(pdf.starts_with("%PDF-1.4\n"));
    ASSERT_TRUE(pdf.ends_with("%%EOF\n"));
    if (target > 0) {
        EXPECT_NEAR(double(pdf.size()), double(target), 1024.0);
    }

    std::smatch found;
    ASSERT_TRUE(std::regex_search(pdf, found, std::regex("startxref\n([0-9]+)\n%%EOF\n$")));
    const std::size_t xref = std::stoul(found[1]);
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    const std::regex entry("([0-9]{10}) 00000 n \n");
    int object = 0;
    for (auto it = std::sregex_iterator(pdf.begin() + xref, pdf.end(), entry);
         it != std::sregex_iterator(); ++it) {
        const std::string header = std::to_string(++object) + " 0 obj\n";
        EXPECT_EQ(pdf.compare(std::stoul((*it)[1]), header.size(), header), 0) << header;
    }
    EXPECT_EQ(object, 6);
    // Text is written in Latin-1 with octal escapes, and parentheses are escaped. Ñ is byte 209,
    // octal 321, and ó is byte 243, octal 363.
    EXPECT_NE(pdf.find("(Paciente: PE\\321A, ANA) Tj"), std::string::npos);
    EXPECT_NE(pdf.find("(Fracci\\363n \\(eyecci\\363n\\) 60 %) Tj"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Targets, PdfFile, testing::Values(0, 200 * 1024, 2 * 1024 * 1024));

class DicomFile : public testing::TestWithParam<std::int64_t> {};

TEST_P(DicomFile, EndsWithItsWholePixelData) {
    // The file must be marked DICM at offset 128 and hold the name in Latin-1, where Ñ is byte D1.
    const std::string dicom = makeDicom("PEÑA^ANA", 12, 99, GetParam()).flatten();
    ASSERT_GT(dicom.size(), 200u);
    EXPECT_EQ(dicom.substr(128, 4), "DICM");
    EXPECT_NE(dicom.find(std::string("PE\xD1"
                                     "A^ANA")),
              std::string::npos);
    // rfind finds the last pixel-data header. Its four-byte length must reach exactly to the end
    // of the file: for a 1000-byte file with the header at 900, the length must be 88.
    const std::size_t pixels = dicom.rfind(std::string("\xE0\x7F\x10\x00OW\0\0", 8));
    ASSERT_NE(pixels, std::string::npos);
    EXPECT_EQ(littleEndian(dicom, pixels + 8, 4), dicom.size() - pixels - 12);
    if (GetParam() > 0) {
        // With a positive target, the size must come within 1 % of it.
        EXPECT_NEAR(double(dicom.size()), double(GetParam()), GetParam() * 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, DicomFile, testing::Values(0, 1024 * 1024));

TEST(BitmapFile, HeaderDescribesThePicture) {
    DemoRandom random(3);
    const std::string bmp = encodeBmp(drawPortrait(random, true));
    ASSERT_EQ(bmp.substr(0, 2), "BM");
    // The size field in the header must equal the file's real size, and the width and height are
    // read at offsets 18 and 22.
    EXPECT_EQ(littleEndian(bmp, 2, 4), bmp.size());
    EXPECT_EQ(littleEndian(bmp, 18, 4), 110u);
    EXPECT_EQ(littleEndian(bmp, 22, 4), 128u);
    // 110 pixels of three bytes make 330, padded to 332 per row.
    EXPECT_EQ(bmp.size(), 54u + 128 * 332);
}

TEST(SqlWriter, QuotesEveryCharacterTheServerTreatsSpecially) {
    std::string out;
    // The length 13 is given explicitly so that the NUL and the g after it are kept. The quote,
    // backslash, LF, CR, 0x1A and NUL each become an escape.
    appendQuoted(out, std::string("a'b\\c\nd\re\x1a"
                                  "f\0g",
                                  13));
    EXPECT_EQ(out, "'a\\'b\\\\c\\nd\\re\\Zf\\0g'");
}

// 20000 rows of about 100 bytes each must be split into at least four INSERT statements, each
// shorter than 600 KiB. The script must end with a closed statement.
TEST(SqlWriter, SplitsLongInsertsIntoBoundedStatements) {
    std::string script;
    {
        SqlOutput out(script);
        InsertBatch rows(out, "t", "A, B");
        for (int i = 0; i < 20000; ++i)
            rows.row().integer(i).text(std::string(100, 'x'));
    }
    std::size_t statements = 0;
    std::size_t start = 0;
    while ((start = script.find("INSERT INTO t (A, B) VALUES\n(", start)) != std::string::npos) {
        const std::size_t end = script.find(");\n", start);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LT(end - start, 600u * 1024);
        ++statements;
        // The search resumes from the previous statement's end, so no statement is counted twice.
        start = end;
    }
    EXPECT_GE(statements, 4u);
    EXPECT_TRUE(script.ends_with(");\n"));
}

TEST(SqlWriter, WritesRepeatedPiecesAsServerExpressions) {
    std::string script;
    {
        SqlOutput out(script);
        InsertBatch rows(out, "t", "B");
        BlobValue blob = BlobValue::literal("\x01\x02");
        // Going by the expected text, this part is the byte FF followed by three spaces, and that
        // whole group is repeated twice. It is written as nested REPEAT and CONCAT after the
        // literal bytes.
        blob.Parts.push_back(BlobPart{"\xFF", ' ', 3, 2});
        rows.row().blob(blob);
    }
    EXPECT_EQ(script, "INSERT INTO t (B) VALUES\n(CONCAT(0x0102, REPEAT(CONCAT(0xFF, "
                      "REPEAT(0x20, 3)), 2)));\n");
}

} // namespace
