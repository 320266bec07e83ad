/*
 * Checks decodeJpegAtEighth, a reading of a JPEG at an eighth of its size, against libjpeg-turbo's
 * own scaled decode. It also checks that decodeJpeg, given a target an eighth fills, returns that
 * same picture. Pictures the eighth reading declines, and damaged data, must give no value from it
 * and then come out of decodeJpeg exactly as libjpeg-turbo gives them. JpegEntropyReader and
 * JpegHuffmanTable are tested directly: the reader's unstuffing and marker handling, and which
 * tables build must refuse. Samples come from JpegWriter with chosen sampling, restart and table
 * options, some then altered byte by byte.
 */
#include "JpegEighthDecoder.h"

#include "JpegDecoder.h"
#include "JpegEntropyReader.h"
#include "JpegHuffmanTable.h"
#include "JpegWriter.h"
#include "PictureSamples.h"

#include <QtTest>

#include <turbojpeg.h>

using PictureSamples::photographLike;

namespace {

// The general decoder's picture at an eighth of the size, as the preview used to get it.
QImage generalDecoderAtEighth(const QByteArray& AJpeg) {
    // Asking tjDecompress2 for the width and height divided by eight, rounded up, makes
    // libjpeg-turbo pick its 1/8 scaling factor. The result is the reference every comparison
    // uses.
    tjhandle handle = tjInitDecompress();
    const auto* data = reinterpret_cast<const unsigned char*>(AJpeg.constData());
    const auto size = static_cast<unsigned long>(AJpeg.size());
    int width = 0, height = 0, subsampling = 0, colourSpace = 0;
    tjDecompressHeader3(handle, data, size, &width, &height, &subsampling, &colourSpace);
    const bool grey = colourSpace == TJCS_GRAY;
    // For a 203×117 picture, (203 + 7) / 8 = 26 and (117 + 7) / 8 = 15, giving 26×15.
    QImage picture(QSize((width + 7) / 8, (height + 7) / 8),
                   grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    // The pitch passed is the image's real bytes per line, because QImage pads rows to 32-bit
    // boundaries: a 26-pixel grey row takes 28 bytes.
    const int result = tjDecompress2(handle, data, size, picture.bits(), picture.width(),
                                     int(picture.bytesPerLine()), picture.height(),
                                     grey ? TJPF_GRAY : TJPF_BGRX, TJFLAG_LIMITSCANS);
    // A warning, as libjpeg-turbo gives for damaged but readable data, still returns the picture,
    // so damaged samples have a reference. Any other failure gives a null image.
    const bool fatal = result != 0 && tjGetErrorCode(handle) != TJERR_WARNING;
    tjDestroy(handle);
    return fatal ? QImage() : picture;
}

int colourSpaceOf(const QByteArray& AJpeg) {
    tjhandle handle = tjInitDecompress();
    // -1 is no TJCS value, so if the header call leaves it unset the result never equals
    // TJCS_YCbCr.
    int width = 0, height = 0, subsampling = 0, colourSpace = -1;
    tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(AJpeg.constData()),
                        static_cast<unsigned long>(AJpeg.size()), &width, &height, &subsampling,
                        &colourSpace);
    tjDestroy(handle);
    return colourSpace;
}

// The largest difference of any colour channel between two pictures of one size, and where.
QString largestDifference(const QImage& AActual, const QImage& AExpected, int ATolerance) {
    // A size or format mismatch is reported without comparing pixels.
    if (AActual.size() != AExpected.size() || AActual.format() != AExpected.format())
        return QStringLiteral("size or format differs");
    for (int y = 0; y < AActual.height(); ++y)
        for (int x = 0; x < AActual.width(); ++x) {
            // Only red, green and blue are compared. With a tolerance of 3, channels 0x80 and 0x83
            // pass, while 0x80 and 0x84 fail.
            const QRgb actual = AActual.pixel(x, y), expected = AExpected.pixel(x, y);
            const int difference = std::max({std::abs(qRed(actual) - qRed(expected)),
                                             std::abs(qGreen(actual) - qGreen(expected)),
                                             std::abs(qBlue(actual) - qBlue(expected))});
            // Scanning stops at the first pixel, in row order, that exceeds the tolerance. An
            // empty string means every pixel was within it.
            if (difference > ATolerance)
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual, 8, 16)
                    .arg(expected, 8, 16);
        }
    return QString();
}

JpegWriter::Options greyOptions() {
    JpegWriter::Options options;
    options.grey = true;
    return options;
}

JpegWriter::Options colourOptions(int ALumaHorizontal, int ALumaVertical) {
    JpegWriter::Options options;
    options.lumaHorizontal = ALumaHorizontal;
    options.lumaVertical = ALumaVertical;
    return options;
}

// grey is forced on, so options built by colourOptions still give a grey picture.
QByteArray grey(QSize ASize, JpegWriter::Options AOptions = greyOptions()) {
    AOptions.grey = true;
    return JpegWriter::write(photographLike(ASize, 12), AOptions);
}

// The offset of the first byte after the scan header, where the compressed data starts.
qsizetype scanDataStart(const QByteArray& AJpeg) {
    // 0xFF 0xDA is the start-of-scan marker. The two bytes after it give the header length, which
    // counts those two bytes. A length of 8 with the marker at offset 100 gives 100 + 2 + 8 = 110.
    const qsizetype scan = AJpeg.indexOf(QByteArray("\xFF\xDA", 2));
    return scan + 2 + ((uchar(AJpeg[scan + 2]) << 8) | uchar(AJpeg[scan + 3]));
}

QByteArray withBytesAt(QByteArray AJpeg, qsizetype AOffset, const QByteArray& ABytes) {
    // AJpeg is taken by value, so the caller's sample is unchanged. The same number of bytes is
    // replaced, so the length stays the same.
    AJpeg.replace(AOffset, ABytes.size(), ABytes);
    return AJpeg;
}

} // namespace

class tst_JpegEighthDecoder : public QObject {
    Q_OBJECT

private slots:
    void matchesTheGeneralDecoder_data();
    void matchesTheGeneralDecoder();
    void leavesOtherPicturesToTheGeneralDecoder_data();
    void leavesOtherPicturesToTheGeneralDecoder();
    void readerUnstuffsAndStopsAtMarkers_data();
    void readerUnstuffsAndStopsAtMarkers();
    void huffmanTablesTheGeneralDecoderRefuses_data();
    void huffmanTablesTheGeneralDecoderRefuses();
};

// Grey and full-resolution colour pictures come out exactly as the general decoder's; in
// subsampled colour pictures the general decoder rebuilds chroma from four coefficients of the
// block instead of one, so squares of one colour are compared with a small tolerance (a block
// in the wrong place would be off by far more).
void tst_JpegEighthDecoder::matchesTheGeneralDecoder_data() {
    // A tolerance of 0 demands identical pixels.
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<int>("tolerance");

    QTest::newRow("grey") << grey(QSize(640, 480)) << 0;
    QTest::newRow("grey, one pixel") << grey(QSize(1, 1)) << 0;
    // 203 and 117 are not multiples of 8, so the last column and row of blocks are partial.
    QTest::newRow("grey, partial blocks") << grey(QSize(203, 117)) << 0;
    // Where a row changes a different setting, options is first reset from greyOptions, so earlier
    // rows' settings do not carry over.
    JpegWriter::Options options = greyOptions();
    options.restartInterval = 1;
    QTest::newRow("grey, restart after every MCU") << grey(QSize(203, 117), options) << 0;
    options.restartInterval = 7;
    QTest::newRow("grey, restart every 7 MCUs") << grey(QSize(203, 117), options) << 0;
    options = greyOptions();
    options.restartRows = 1;
    QTest::newRow("grey, restart every row") << grey(QSize(203, 117), options) << 0;
    options = greyOptions();
    options.optimisedTables = true;
    QTest::newRow("grey, optimised tables (codes up to 16 bits)")
        << grey(QSize(640, 480), options) << 0;
    options = greyOptions();
    options.quality = 100;
    QTest::newRow("grey, quality 100") << grey(QSize(640, 480), options) << 0;
    options.quality = 3;
    QTest::newRow("grey, quality 3") << grey(QSize(640, 480), options) << 0;
    QTest::newRow("grey, read in two halves") << grey(QSize(2400, 1800)) << 0;
    options = greyOptions();
    options.restartInterval = 7;
    QTest::newRow("grey, restart every 7 MCUs, split at a marker")
        << grey(QSize(2400, 1800), options) << 0;

    const QImage photograph = photographLike(QSize(333, 251), 12);
    QTest::newRow("colour 4:4:4") << JpegWriter::write(photograph, colourOptions(1, 1)) << 0;
    options = colourOptions(1, 1);
    options.restartInterval = 3;
    options.optimisedTables = true;
    QTest::newRow("colour 4:4:4, restarts, optimised tables")
        << JpegWriter::write(photograph, options) << 0;
    QTest::newRow("colour 4:4:4, read in two halves")
        << JpegWriter::write(photographLike(QSize(1600, 1200), 12), colourOptions(1, 1)) << 0;
    options = colourOptions(1, 1);
    options.restartRows = 1;
    QTest::newRow("colour 4:4:4, restart every row, split at a marker")
        << JpegWriter::write(photographLike(QSize(1600, 1200), 12), options) << 0;

    // Squares of one colour keep the chroma differences from subsampling within the tolerance of 3
    // given to each subsampled row.
    const QImage squares = JpegWriter::squares(QSize(333, 251), 12);
    QTest::newRow("colour 4:2:0") << JpegWriter::write(squares, colourOptions(2, 2)) << 3;
    QTest::newRow("colour 4:2:2") << JpegWriter::write(squares, colourOptions(2, 1)) << 3;
    QTest::newRow("colour 4:4:0") << JpegWriter::write(squares, colourOptions(1, 2)) << 3;
    QTest::newRow("colour 4:1:1") << JpegWriter::write(squares, colourOptions(4, 1)) << 3;
    options = colourOptions(2, 2);
    options.restartInterval = 5;
    QTest::newRow("colour 4:2:0, restart every 5 MCUs") << JpegWriter::write(squares, options) << 3;
    QTest::newRow("colour 4:2:0 from the toolkit's encoder")
        << PictureSamples::jpegOf(squares, 90) << 3;
    QTest::newRow("colour 4:2:0, read in two halves")
        << JpegWriter::write(JpegWriter::squares(QSize(2000, 1500), 12), colourOptions(2, 2)) << 3;
    options = colourOptions(2, 2);
    options.restartInterval = 5;
    QTest::newRow("colour 4:2:0, restart every 5 MCUs, split at a marker")
        << JpegWriter::write(JpegWriter::squares(QSize(2000, 1500), 12), options) << 3;
}

void tst_JpegEighthDecoder::matchesTheGeneralDecoder() {
    QFETCH(QByteArray, jpeg);
    QFETCH(int, tolerance);
    const std::optional<QImage> picture = decodeJpegAtEighth(jpeg, true);
    QVERIFY2(picture.has_value(), "the picture was left to the general decoder");
    // The reference is libjpeg-turbo's scaled decode of the same bytes.
    const QString difference = largestDifference(*picture, generalDecoderAtEighth(jpeg), tolerance);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // The preview's decoder takes this reading whenever an eighth fills the display.
    QCOMPARE(decodeJpeg(jpeg, QSize(1, 1)), *picture);
}

// Pictures this reading does not take, or data it cannot vouch for, come out of the preview's
// decoder exactly as the general decoder gives them, damage handling included.
void tst_JpegEighthDecoder::leavesOtherPicturesToTheGeneralDecoder_data() {
    QTest::addColumn<QByteArray>("jpeg");

    const QImage photograph = photographLike(QSize(333, 251), 12);
    // Progressive, arithmetic-coded and RGB-stored colour pictures are valid JPEGs that the eighth
    // reading declines, while libjpeg-turbo still reads them.
    JpegWriter::Options options = colourOptions(2, 2);
    options.progressive = true;
    QTest::newRow("progressive") << JpegWriter::write(photograph, options);
    options = colourOptions(2, 2);
    options.arithmetic = true;
    QTest::newRow("arithmetic coding") << JpegWriter::write(photograph, options);
    options = colourOptions(1, 1);
    options.storedAsRgb = true;
    QTest::newRow("colour stored as RGB") << JpegWriter::write(photograph, options);

    const QByteArray small = grey(QSize(640, 480));
    const qsizetype smallData = scanDataStart(small);
    // Halfway between the start of the scan data and the end of the file cuts through the
    // compressed blocks.
    QTest::newRow("cut in the middle") << small.left((smallData + small.size()) / 2);
    // Dropping the last two bytes removes the 0xFF 0xD9 end-of-image marker.
    QTest::newRow("end-of-image marker missing") << small.left(small.size() - 2);
    QTest::newRow("data after the last block")
        << QByteArray(small).insert(small.size() - 2, QByteArray(3, '\x55'));
    QTest::newRow("a stray marker in the data")
        << withBytesAt(small, (smallData + small.size()) / 2, QByteArray("\xFF\xD5", 2));

    options = greyOptions();
    options.restartInterval = 4;
    const QByteArray restarted = grey(QSize(203, 117), options);
    // Restart markers run from 0xD0 to 0xD7 in turn, so the first one in the data is 0xD0. Writing
    // 0xD1 there breaks the sequence.
    const qsizetype firstRestart = restarted.indexOf(QByteArray("\xFF\xD0", 2));
    QTest::newRow("restart markers out of order")
        << withBytesAt(restarted, firstRestart, QByteArray("\xFF\xD1", 2));

    const QByteArray large = grey(QSize(2400, 1800));
    const qsizetype largeData = scanDataStart(large);
    // A quarter of the scan data's length: largeData + quarter lies in its first half, and
    // largeData + 3 * quarter lies in its second.
    const qsizetype quarter = (large.size() - largeData) / 4;
    QTest::newRow("two halves, stray marker in the first")
        << withBytesAt(large, largeData + quarter, QByteArray("\xFF\xD5", 2));
    QTest::newRow("two halves, stray marker in the second")
        << withBytesAt(large, largeData + 3 * quarter, QByteArray("\xFF\xD5", 2));
    QTest::newRow("two halves, cut in the second") << large.left(largeData + 3 * quarter);

    options = greyOptions();
    options.restartInterval = 7;
    const QByteArray restartedLarge = grey(QSize(2400, 1800), options);
    // In scan data a 0xFF data byte is followed by a stuffed zero, so a 0xFF 0xD3 found after the
    // search start is a restart marker. Writing 0xD4 over it breaks the sequence in that stretch.
    const qsizetype laterRestart = restartedLarge.indexOf(
        QByteArray("\xFF\xD3", 2), scanDataStart(restartedLarge) + restartedLarge.size() / 4 * 3);
    QTest::newRow("split at a marker, marker out of order in the second stretch")
        << withBytesAt(restartedLarge, laterRestart, QByteArray("\xFF\xD4", 2));
    const qsizetype earlierRestart = restartedLarge.indexOf(
        QByteArray("\xFF\xD3", 2), scanDataStart(restartedLarge) + restartedLarge.size() / 4);
    QTest::newRow("split at a marker, marker out of order in the first stretch")
        << withBytesAt(restartedLarge, earlierRestart, QByteArray("\xFF\xD4", 2));
}

void tst_JpegEighthDecoder::leavesOtherPicturesToTheGeneralDecoder() {
    QFETCH(QByteArray, jpeg);
    // The second argument is whether libjpeg-turbo reads the colour space as YCbCr, which is false
    // for the grey and RGB-stored samples.
    QVERIFY(!decodeJpegAtEighth(jpeg, colourSpaceOf(jpeg) == TJCS_YCbCr).has_value());
    const QImage expected = generalDecoderAtEighth(jpeg);
    // The altered sample must still be readable, so decodeJpeg has a real picture to match.
    QVERIFY2(!expected.isNull(), "the sample should be readable by the general decoder");
    QCOMPARE(decodeJpeg(jpeg, QSize(1, 1)), expected);
}

void tst_JpegEighthDecoder::readerUnstuffsAndStopsAtMarkers_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<uint>("first32");
    QTest::addColumn<bool>("overran");
    QTest::addColumn<int>("marker");

    // Builds the byte array from integers so that 0xFF and other high bytes need no escapes.
    const auto bytes = [](std::initializer_list<int> AValues) {
        QByteArray data;
        for (const int value : AValues)
            data.append(char(value));
        return data;
    };
    // Columns give: bits consumed before asking for a marker, the top 32 bits after the first
    // fill, whether more bits were consumed than the data held, and the expected marker, or -1 for
    // none.
    QTest::newRow("plain bytes") << bytes({0x12, 0x34, 0x56, 0x78, 0xFF, 0xD9}) << 32 << 0x12345678u
                                 << false << 0xD9;
    // 0xFF 0x00 stands for one data byte 0xFF. Extra 0xFF fill bytes before the zero or before a
    // marker are dropped.
    QTest::newRow("stuffed 0xFF") << bytes({0xFF, 0x00, 0x12, 0x34, 0x56, 0xFF, 0xD9}) << 32
                                  << 0xFF123456u << false << 0xD9;
    QTest::newRow("fill bytes before the stuffing zero")
        << bytes({0xFF, 0xFF, 0x00, 0x12, 0x34, 0x56, 0xFF, 0xD9}) << 32 << 0xFF123456u << false
        << 0xD9;
    QTest::newRow("fill bytes before the marker")
        << bytes({0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xD9}) << 32 << 0x12345678u << false << 0xD9;
    // With 12 of the 16 data bits consumed, the 4 left are padding and marker 0xD0 is returned.
    // With only 4 consumed, 12 bits remain, more than a byte, so no marker is taken.
    QTest::newRow("padding bits of the last byte left")
        << bytes({0x12, 0x34, 0xFF, 0xD0}) << 12 << 0x12340000u << false << 0xD0;
    QTest::newRow("a whole byte left before the marker")
        << bytes({0x12, 0x34, 0xFF, 0xD0}) << 4 << 0x12340000u << false << -1;
    // The data holds one byte of 8 bits, so consuming 9 overruns it.
    QTest::newRow("read past the marker")
        << bytes({0x12, 0xFF, 0xD9}) << 9 << 0x12000000u << true << -1;
    QTest::newRow("data ends without a marker")
        << bytes({0x12, 0x34}) << 16 << 0x12340000u << false << -1;
}

void tst_JpegEighthDecoder::readerUnstuffsAndStopsAtMarkers() {
    QFETCH(QByteArray, data);
    QFETCH(int, skipped);
    QFETCH(uint, first32);
    QFETCH(bool, overran);
    QFETCH(int, marker);
    const auto* begin = reinterpret_cast<const std::uint8_t*>(data.constData());
    JpegEntropyReader reader(begin, begin + data.size());
    // The reader fills from an empty bit buffer. The test then drops the skipped bits from the top
    // of the word and from the count, as a decoder consuming them would.
    JpegEntropyReader::Bits bits = reader.filled({});
    QCOMPARE(uint(bits.word >> 32), first32);
    bits.word <<= skipped;
    bits.count -= skipped;
    QCOMPARE(reader.overran(bits), overran);
    QCOMPARE(reader.takeMarker(bits), marker);
}

// A table the general decoder refuses must not be read here either: the picture then goes to
// the general decoder, which reports it.
void tst_JpegEighthDecoder::huffmanTablesTheGeneralDecoderRefuses_data() {
    // counts[i] is the number of codes of length i + 1 bits, as in a JPEG DHT segment, and symbols
    // lists the values in code order.
    QTest::addColumn<QByteArray>("counts");
    QTest::addColumn<QByteArray>("symbols");
    QTest::addColumn<bool>("dc");
    QTest::addColumn<bool>("accepted");

    // The usual luminance DC table: codes of 2 to 9 bits for sizes 0 to 11.
    const QByteArray lumaCounts("\x00\x01\x05\x01\x01\x01\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00",
                                16);
    const QByteArray lumaSymbols("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B", 12);
    QTest::newRow("usual DC table") << lumaCounts << lumaSymbols << true << true;
    QByteArray twoOneBitCodes(16, '\0');
    // Two 1-bit codes are 0 and 1, and the code 1 is all ones, which JPEG does not allow.
    twoOneBitCodes[0] = 2;
    QTest::newRow("a code of only one bits")
        << twoOneBitCodes << QByteArray("\x00\x01", 2) << false << false;
    // Before the check, such a table wrote past the end of the lookup table.
    QByteArray threeOneBitCodes(16, '\0');
    // One bit holds only two codes, so three cannot fit.
    threeOneBitCodes[0] = 3;
    QTest::newRow("more codes than a length holds")
        << threeOneBitCodes << QByteArray("\x00\x01\x02", 3) << false << false;
    // One code of each length from 1 to 15 gives 0, 10, 110 and so on. Of the two 16-bit codes,
    // the second is sixteen ones. That makes 15 + 2 = 17 symbols.
    QByteArray allOnesOf16Bits(16, '\x01');
    allOnesOf16Bits[15] = 2;
    QTest::newRow("the all-ones code of 16 bits")
        << allOnesOf16Bits << QByteArray(17, '\x01') << false << false;
    QByteArray oneCode(16, '\0');
    oneCode[0] = 1;
    // Symbol 0x10 in a DC table asks for a size of 16, above 15, so it is refused. The next row
    // shows an AC table accepts the same byte.
    QTest::newRow("DC size above 15") << oneCode << QByteArray("\x10", 1) << true << false;
    QTest::newRow("the same symbol in an AC table")
        << oneCode << QByteArray("\x10", 1) << false << true;
    // These are the usual counts with the last symbol removed: 12 codes but 11 symbols.
    QTest::newRow("fewer symbols than codes")
        << lumaCounts << lumaSymbols.left(11) << true << false;
    QByteArray tooMany(16, '\0');
    tooMany[15] = char(255);
    tooMany[14] = 2;
    // 255 codes of 16 bits and 2 of 15 make 257, one more than the 256 a table may hold.
    QTest::newRow("more than 256 codes") << tooMany << QByteArray(257, '\x01') << false << false;
}

void tst_JpegEighthDecoder::huffmanTablesTheGeneralDecoderRefuses() {
    QFETCH(QByteArray, counts);
    QFETCH(QByteArray, symbols);
    QFETCH(bool, dc);
    QFETCH(bool, accepted);
    JpegHuffmanTable table;
    const std::span<const std::uint8_t, 16> countSpan(
        reinterpret_cast<const std::uint8_t*>(counts.constData()), 16);
    const std::span<const std::uint8_t> symbolSpan(
        reinterpret_cast<const std::uint8_t*>(symbols.constData()), std::size_t(symbols.size()));
    // build reports whether it accepted the table, and isDefined must agree, so a refused table is
    // never left usable.
    QCOMPARE(table.build(countSpan, symbolSpan, dc), accepted);
    QCOMPARE(table.isDefined(), accepted);
}

QTEST_GUILESS_MAIN(tst_JpegEighthDecoder)
#include "tst_JpegEighthDecoder.moc"
