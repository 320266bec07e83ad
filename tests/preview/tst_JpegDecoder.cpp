/*
 * Tests for jpegDecodeSize, decodeJpeg and its refusals. decodeSize runs the scale choice on its
 * own: the decoded size is the smallest of full, half, quarter or eighth that still covers the
 * display in both directions. colourModels decodes one-colour samples at their own 32 × 32 size.
 * It checks the output format and the colour at the centre pixel. The last two tests hand
 * decodeJpeg headers that announce sizes far larger than the data. They check which ones raise
 * PictureDecodeError naming the announced size, and which still decode.
 */
#include "JpegDecoder.h"

#include "PictureDecodeError.h"
#include "PictureSamples.h"

#include <QtTest>

using namespace PictureSamples;

class tst_JpegDecoder : public QObject {
    Q_OBJECT

private slots:
    void decodeSize_data();
    void decodeSize();
    void colourModels_data();
    void colourModels();
    void absurdSizeIsRefusedBeforeDecoding();
    void hugeProgressiveHeaderIsRefused_data();
    void hugeProgressiveHeaderIsRefused();
};

void tst_JpegDecoder::decodeSize_data() {
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("display");
    QTest::addColumn<QSize>("expected");
    // 6000 / 8 = 750 and 4000 / 8 = 500, both at least 110 × 128, so the eighth is enough.
    QTest::newRow("24 MP into the photo frame")
        << QSize(6000, 4000) << QSize(110, 128) << QSize(750, 500);
    // A quarter, 1500 × 1000, covers 900 × 700, while an eighth (750 × 500) falls short in both
    // directions.
    QTest::newRow("24 MP into the viewer")
        << QSize(6000, 4000) << QSize(900, 700) << QSize(1500, 1000);
    QTest::newRow("portrait into the photo frame")
        << QSize(1000, 3000) << QSize(110, 128) << QSize(125, 375);
    QTest::newRow("an eighth that just covers")
        << QSize(800, 600) << QSize(100, 75) << QSize(100, 75);
    // 792 / 8 = 99 and 600 / 8 = 75, each one pixel below 100 × 76. The quarter, 198 × 150, is the
    // first step that covers.
    QTest::newRow("an eighth one pixel short takes a quarter")
        << QSize(792, 600) << QSize(100, 76) << QSize(198, 150);
    // Sizes such as 3/8 or 3/4 would cover with fewer pixels, but decode slower than the next
    // halving step.
    QTest::newRow("between a quarter and a half takes the half")
        << QSize(800, 600) << QSize(250, 188) << QSize(400, 300);
    // The half, 500 × 400, is below 700 × 560, so the picture is decoded whole.
    QTest::newRow("more than a half takes the full size")
        << QSize(1000, 800) << QSize(700, 560) << QSize(1000, 800);
    // 1001 / 8 = 125.125 rounds up to 126, and 667 / 8 = 83.375 rounds up to 84. Both cover 120 ×
    // 80.
    QTest::newRow("odd sizes round up") << QSize(1001, 667) << QSize(120, 80) << QSize(126, 84);
    QTest::newRow("smaller than the display: full size")
        << QSize(100, 80) << QSize(900, 700) << QSize(100, 80);
    // An invalid display size asks for no reduction.
    QTest::newRow("no display size: full size") << QSize(640, 480) << QSize() << QSize(640, 480);
}

void tst_JpegDecoder::decodeSize() {
    QFETCH(QSize, image);
    QFETCH(QSize, display);
    QFETCH(QSize, expected);
    QCOMPARE(jpegDecodeSize(image, display), expected);
}

void tst_JpegDecoder::colourModels_data() {
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("colour") << jpegOf(filled(QSize(32, 32), QColor(30, 120, 200)))
                            << QImage::Format_RGB32 << QColor(30, 120, 200);
    QTest::newRow("progressive") << progressiveJpegOf(filled(QSize(32, 32), QColor(200, 40, 90)))
                                 << QImage::Format_RGB32 << QColor(200, 40, 90);
    QTest::newRow("grey") << greyJpegOf(filled(QSize(32, 32), QColor(90, 90, 90)))
                          << QImage::Format_Grayscale8 << QColor(90, 90, 90);
    QTest::newRow("CMYK red") << cmykJpegOf(QSize(32, 32), 0, 255, 255, 0) << QImage::Format_RGB32
                              << QColor(255, 0, 0);
    // K of 128 leaves 255 × (255 − 128) / 255 = 127 in each channel.
    QTest::newRow("CMYK half black")
        << cmykJpegOf(QSize(32, 32), 0, 0, 0, 128) << QImage::Format_RGB32 << QColor(127, 127, 127);
}

void tst_JpegDecoder::colourModels() {
    QFETCH(QByteArray, jpeg);
    QFETCH(QImage::Format, format);
    QFETCH(QColor, colour);

    const QImage picture = decodeJpeg(jpeg, QSize(32, 32));

    QCOMPARE(picture.format(), format);
    QCOMPARE(picture.size(), QSize(32, 32));
    const QColor centre = picture.pixelColor(16, 16);
    // JPEG is lossy, so each channel may differ by up to 3 from the filled colour.
    const auto near = [](int AActual, int AExpected) { return qAbs(AActual - AExpected) <= 3; };
    QVERIFY2(near(centre.red(), colour.red()) && near(centre.green(), colour.green()) &&
                 near(centre.blue(), colour.blue()),
             qPrintable(QString("decoded %1, expected %2").arg(centre.name(), colour.name())));
}

void tst_JpegDecoder::absurdSizeIsRefusedBeforeDecoding() {
    // The sample is 16 × 16, but its header is rewritten to announce 20000 × 12000, which is 240
    // megapixels.
    const QByteArray jpeg =
        withAnnouncedSize(jpegOf(filled(QSize(16, 16), Qt::gray)), 20000, 12000);
    try {
        // QFAIL returns from the test function instead of throwing, so it cannot end up in the
        // catch below.
        decodeJpeg(jpeg, QSize(110, 128));
        QFAIL("a 240-megapixel header was accepted");
    } catch (const PictureDecodeError& error) {
        QVERIFY2(error.Message().contains("20000 × 12000"), qPrintable(error.Message()));
    }
}

// A progressive picture is decoded through a buffer of the whole picture even when shown small:
// a 700-byte file announcing 14000 × 14000 took 1.2 GB before it was refused up front. A
// baseline picture of the same size needs no such buffer and is still decoded (reduced).
void tst_JpegDecoder::hugeProgressiveHeaderIsRefused_data() {
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<bool>("refused");
    const QImage sample = photographLike(QSize(16, 16));
    QTest::newRow("progressive 14000 × 14000")
        << withAnnouncedSize(progressiveJpegOf(sample), 14000, 14000) << true;
    QTest::newRow("progressive 4000 × 3000 fits the buffer")
        << withAnnouncedSize(progressiveJpegOf(sample), 4000, 3000) << false;
    QTest::newRow("baseline 14000 × 14000")
        << withAnnouncedSize(jpegOf(sample), 14000, 14000) << false;
}

void tst_JpegDecoder::hugeProgressiveHeaderIsRefused() {
    QFETCH(QByteArray, jpeg);
    QFETCH(bool, refused);
    try {
        // A row not meant to be refused must decode to a non-null picture, even though its data is
        // far smaller than the size it announces.
        const QImage picture = decodeJpeg(jpeg, QSize(110, 128));
        QVERIFY2(!refused, "the header was accepted");
        QVERIFY(!picture.isNull());
    } catch (const PictureDecodeError& error) {
        QVERIFY2(refused, qPrintable(error.Message()));
        // Only the 14000 × 14000 row is expected to raise, so the message must name that size.
        QVERIFY2(error.Message().contains("14000 × 14000"), qPrintable(error.Message()));
    }
}

QTEST_GUILESS_MAIN(tst_JpegDecoder)
#include "tst_JpegDecoder.moc"
