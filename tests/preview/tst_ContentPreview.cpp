/*
 * Table-driven checks of previewContent and decodePreviewPicture. The content's leading bytes
 * choose JPEG, BMP, PDF, other or too short. The info text gives the size in whole kilobytes,
 * rounded down. contents() also compares the picture size and the full size, and checks that
 * decodePreviewPicture agrees with both. Every undecodable picture row must make both functions
 * raise PictureDecodeError. The last two tests decode a truncated JPEG, and decode one large JPEG
 * at several display sizes.
 */
#include "ContentPreview.h"

#include "PictureDecodeError.h"
#include "PictureSamples.h"

#include <QtTest>

using namespace PictureSamples;

Q_DECLARE_METATYPE(PreviewKind)

class tst_ContentPreview : public QObject {
    Q_OBJECT

private slots:
    void contents_data();
    void contents();
    void undecodablePictureRaises_data();
    void undecodablePictureRaises();
    void damagedButReadableJpegIsDecoded();
    void reducedJpegCanBeDecodedLargerFromTheSameBytes();
};

namespace {

const QString Dash = QStringLiteral("\u2014");
const QSize ViewerSize(640, 480);

// Building from a C string stops at the first zero byte. Rows that need a zero byte append it
// separately.
QByteArray bytes(const char* AText) {
    return QByteArray(AText);
}

} // namespace

void tst_ContentPreview::contents_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<PreviewKind>("kind");
    QTest::addColumn<QString>("infoText");
    QTest::addColumn<QSize>("pictureSize");
    const QImage photo = photographLike(QSize(64, 48));
    // A picture-less preview reports 0 × 0. QSize() would be −1 × −1 and so would not compare
    // equal.
    const QSize none(0, 0);
    // 5 × 1024 + 1023 = 6143 bytes, and 6143 / 1024 truncates to 5. Likewise 3000 bytes shows as 2
    // KB below.
    QTest::newRow("JPEG, 5 KB rounded down")
        << paddedTo(jpegOf(photo), 5 * 1024 + 1023) << PreviewKind::Jpeg
        << "Imagen JPEG en memoria (5 KB) " + Dash + " Acceso Auditado RGPD" << QSize(64, 48);
    QTest::newRow("BMP, 12 KB") << bmpOf(photo).leftJustified(12 * 1024, '\0') << PreviewKind::Bmp
                                << "Imagen BMP en memoria (12 KB) " + Dash + " Acceso Auditado RGPD"
                                << QSize(64, 48);
    QTest::newRow("PDF of 1023 bytes is 0 KB")
        << paddedTo(bytes("%PDF-1.7\n"), 1023) << PreviewKind::Pdf
        << "Documento PDF (0 KB) " + Dash + " Pulse \"Exportar / Abrir Auditado\" para visualizar"
        << none;
    QTest::newRow("PDF of 1024 bytes is 1 KB")
        << paddedTo(bytes("%PDF-1.4\n"), 1024) << PreviewKind::Pdf
        << "Documento PDF (1 KB) " + Dash + " Pulse \"Exportar / Abrir Auditado\" para visualizar"
        << none;
    QTest::newRow("PNG is other") << paddedTo(bytes("\x89PNG\r\n\x1a\n"), 3000)
                                  << PreviewKind::Other
                                  << "Documento binario (2 KB) " + Dash +
                                         " Pulse \"Exportar / Abrir Auditado\""
                                  << none;
    // "MZ\x90" gives three bytes and the zero makes four. That is one byte more than the
    // three-byte rows that come back TooShort with no info text.
    QTest::newRow("4 bytes are enough to classify")
        << bytes("MZ\x90") + QByteArray(1, '\0') << PreviewKind::Other
        << "Documento binario (0 KB) " + Dash + " Pulse \"Exportar / Abrir Auditado\"" << none;
    // Only the exact upper-case "%PDF" prefix makes a PDF. Anything else that starts with '%'
    // falls to Other.
    QTest::newRow("lower-case %pdf is not a PDF")
        << bytes("%pdf-1.4") << PreviewKind::Other
        << "Documento binario (0 KB) " + Dash + " Pulse \"Exportar / Abrir Auditado\"" << none;
    QTest::newRow("'%P' then another byte is not a PDF")
        << bytes("%PS-Adobe") << PreviewKind::Other
        << "Documento binario (0 KB) " + Dash + " Pulse \"Exportar / Abrir Auditado\"" << none;
    QTest::newRow("3 bytes starting like a JPEG")
        << bytes("\xFF\xD8\xFF") << PreviewKind::TooShort << QString() << none;
    QTest::newRow("2 bytes 'BM'") << bytes("BM") << PreviewKind::TooShort << QString() << none;
    QTest::newRow("1 byte") << bytes("%") << PreviewKind::TooShort << QString() << none;
    QTest::newRow("no bytes") << QByteArray() << PreviewKind::TooShort << QString() << none;
}

void tst_ContentPreview::contents() {
    QFETCH(QByteArray, content);
    QFETCH(PreviewKind, kind);
    QFETCH(QString, infoText);
    QFETCH(QSize, pictureSize);

    // The viewer is 640 × 480, which is larger than every sample picture here. Pictures therefore
    // come back at their own size.
    const ContentPreview preview = previewContent(content, ViewerSize);

    QCOMPARE(preview.kind, kind);
    QCOMPARE(preview.infoText, infoText);
    QCOMPARE(preview.picture.size(), pictureSize);
    QCOMPARE(preview.fullSize, pictureSize);
    QCOMPARE(decodePreviewPicture(content, ViewerSize).size(), pictureSize);
}

void tst_ContentPreview::undecodablePictureRaises_data() {
    QTest::addColumn<QByteArray>("content");
    const QByteArray jpeg = jpegOf(photographLike(QSize(64, 48)));
    const QByteArray bmp = bmpOf(photographLike(QSize(64, 48)));
    QTest::newRow("'BM' then text") << paddedTo(bytes("BM is my initials"), 200);
    QTest::newRow("bitmap cut inside its header") << bmp.left(20);
    QTest::newRow("FF D8 then garbage") << bytes("\xFF\xD8garbage that is not a JPEG stream");
    QTest::newRow("JPEG cut inside its header") << jpeg.left(100);
    QTest::newRow("JPEG announcing 60000 × 60000 pixels") << withAnnouncedSize(jpeg, 60000, 60000);
}

void tst_ContentPreview::undecodablePictureRaises() {
    QFETCH(QByteArray, content);
    QVERIFY_THROWS_EXCEPTION(PictureDecodeError, previewContent(content, ViewerSize));
    QVERIFY_THROWS_EXCEPTION(PictureDecodeError, decodePreviewPicture(content, ViewerSize));
}

// The decoder works around a short last scan and gives what it could read.
void tst_ContentPreview::damagedButReadableJpegIsDecoded() {
    const QByteArray jpeg = jpegOf(photographLike(QSize(320, 240)));
    // Two thirds of the bytes cut the stream short. The preview must still report the JPEG kind
    // and the full 320 × 240 size.
    const ContentPreview preview = previewContent(jpeg.left(jpeg.size() * 2 / 3), QSize(320, 240));
    QCOMPARE(preview.kind, PreviewKind::Jpeg);
    QCOMPARE(preview.picture.size(), QSize(320, 240));
}

void tst_ContentPreview::reducedJpegCanBeDecodedLargerFromTheSameBytes() {
    const QByteArray jpeg = jpegOf(photographLike(QSize(2400, 1600)));

    // The eighth scale, 300 × 200, already covers the 110 × 128 frame, so it is the size decoded.
    // fullSize keeps the real 2400 × 1600.
    const ContentPreview frame = previewContent(jpeg, QSize(110, 128));

    QCOMPARE(frame.picture.size(), QSize(300, 200));
    QCOMPARE(frame.fullSize, QSize(2400, 1600));
    // For 900 × 700, a quarter (600 × 400) is too short, so the half (1200 × 800) is used. A
    // display larger than the picture gets the full size and no enlargement.
    QCOMPARE(decodePreviewPicture(jpeg, QSize(900, 700)).size(), QSize(1200, 800));
    QCOMPARE(decodePreviewPicture(jpeg, QSize(3000, 2000)).size(), QSize(2400, 1600));
}

QTEST_GUILESS_MAIN(tst_ContentPreview)
#include "tst_ContentPreview.moc"
