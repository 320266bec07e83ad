#include "DocumentPreview.h"

#include "ImageView.h"
#include "PictureDecodeError.h"
#include "PictureSamples.h"

#include <QtTest>

using namespace PictureSamples;

class tst_DocumentPreview : public QObject {
    Q_OBJECT

private slots:
    void contents_data();
    void contents();
    void undecodablePictureRaisesAndLeavesControlEmpty_data();
    void undecodablePictureRaisesAndLeavesControlEmpty();
    void damagedButReadableJpegIsShown();
    void reducedDecodeStillFillsTheControl_data();
    void reducedDecodeStillFillsTheControl();
    void withoutControlContentIsStillChecked();
};

namespace {

const QString Dash = QStringLiteral("\u2014");
// The size of an empty control's picture.
const QSize NoPicture(0, 0);

// Whatever a control showed before must be gone after a preview that shows nothing.
void showSomething(ImageView& AView) {
    AView.setImage(filled(QSize(8, 8), Qt::blue));
}

QByteArray bytes(const char* AText) {
    return QByteArray(AText);
}

} // namespace

void tst_DocumentPreview::contents_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("infoText");
    QTest::addColumn<QSize>("pictureSize");
    const QImage photo = photographLike(QSize(64, 48));
    QTest::newRow("JPEG, 5 KB rounded down")
        << paddedTo(jpegOf(photo), 5 * 1024 + 1023)
        << "Imagen JPEG en memoria (5 KB) " + Dash + " Acceso Auditado RGPD" << QSize(64, 48);
    QTest::newRow("BMP, 12 KB") << bmpOf(photo).leftJustified(12 * 1024, '\0')
                                << "Imagen BMP en memoria (12 KB) " + Dash + " Acceso Auditado RGPD"
                                << QSize(64, 48);
    QTest::newRow("PDF of 1023 bytes is 0 KB")
        << paddedTo(bytes("%PDF-1.7\n"), 1023)
        << "Documento PDF (0 KB) " + Dash + " Pulse \"Exportar / Abrir Auditado\" para visualizar"
        << NoPicture;
    QTest::newRow("PDF of 1024 bytes is 1 KB")
        << paddedTo(bytes("%PDF-1.4\n"), 1024)
        << "Documento PDF (1 KB) " + Dash + " Pulse \"Exportar / Abrir Auditado\" para visualizar"
        << NoPicture;
    QTest::newRow("PNG is other") << paddedTo(bytes("\x89PNG\r\n\x1a\n"), 3000)
                                  << "Documento binario (2 KB) " + Dash +
                                         " Pulse \"Exportar / Abrir Auditado\""
                                  << NoPicture;
    QTest::newRow("4 bytes are enough to classify")
        << bytes("MZ\x90") + QByteArray(1, '\0')
        << "Documento binario (0 KB) " + Dash + " Pulse \"Exportar / Abrir Auditado\"" << NoPicture;
    QTest::newRow("lower-case %pdf is not a PDF")
        << bytes("%pdf-1.4")
        << "Documento binario (0 KB) " + Dash + " Pulse \"Exportar / Abrir Auditado\"" << NoPicture;
    QTest::newRow("'%P' then another byte is not a PDF")
        << bytes("%PS-Adobe")
        << "Documento binario (0 KB) " + Dash + " Pulse \"Exportar / Abrir Auditado\"" << NoPicture;
    QTest::newRow("3 bytes starting like a JPEG")
        << bytes("\xFF\xD8\xFF") << QString() << NoPicture;
    QTest::newRow("2 bytes 'BM'") << bytes("BM") << QString() << NoPicture;
    QTest::newRow("1 byte") << bytes("%") << QString() << NoPicture;
    QTest::newRow("no bytes") << QByteArray() << QString() << NoPicture;
}

void tst_DocumentPreview::contents() {
    QFETCH(QByteArray, content);
    QFETCH(QString, infoText);
    QFETCH(QSize, pictureSize);
    ImageView view;
    view.resize(640, 480);
    showSomething(view);

    QCOMPARE(ShowDocumentoPreview(content, &view), infoText);
    QCOMPARE(view.image().size(), pictureSize);
}

void tst_DocumentPreview::undecodablePictureRaisesAndLeavesControlEmpty_data() {
    QTest::addColumn<QByteArray>("content");
    const QByteArray jpeg = jpegOf(photographLike(QSize(64, 48)));
    const QByteArray bmp = bmpOf(photographLike(QSize(64, 48)));
    QTest::newRow("'BM' then text") << paddedTo(bytes("BM is my initials"), 200);
    QTest::newRow("bitmap cut inside its header") << bmp.left(20);
    QTest::newRow("FF D8 then garbage") << bytes("\xFF\xD8garbage that is not a JPEG stream");
    QTest::newRow("JPEG cut inside its header") << jpeg.left(100);
    QTest::newRow("JPEG announcing 60000 × 60000 pixels") << withAnnouncedSize(jpeg, 60000, 60000);
}

void tst_DocumentPreview::undecodablePictureRaisesAndLeavesControlEmpty() {
    QFETCH(QByteArray, content);
    ImageView view;
    showSomething(view);

    QString message;
    try {
        ShowDocumentoPreview(content, &view);
    } catch (const PictureDecodeError& error) {
        message = error.Message();
    }

    QVERIFY2(!message.isEmpty(), "no decoder error was raised");
    QVERIFY(view.isEmpty());
}

// The decoder works around a short last scan and shows what it could read.
void tst_DocumentPreview::damagedButReadableJpegIsShown() {
    const QByteArray jpeg = jpegOf(photographLike(QSize(320, 240)));
    ImageView view;
    view.resize(320, 240);

    const QString info = ShowDocumentoPreview(jpeg.left(jpeg.size() * 2 / 3), &view);

    QVERIFY2(info.startsWith("Imagen JPEG en memoria"), qPrintable(info));
    QCOMPARE(view.image().size(), QSize(320, 240));
}

void tst_DocumentPreview::reducedDecodeStillFillsTheControl_data() {
    QTest::addColumn<QSize>("control");
    QTest::addColumn<QSize>("decoded");
    QTest::addColumn<QRect>("drawn");
    QTest::newRow("photo frame takes an eighth")
        << QSize(110, 128) << QSize(300, 200) << QRect(0, 27, 110, 73);
    QTest::newRow("viewer takes a half")
        << QSize(900, 700) << QSize(1200, 800) << QRect(0, 50, 900, 600);
}

void tst_DocumentPreview::reducedDecodeStillFillsTheControl() {
    QFETCH(QSize, control);
    QFETCH(QSize, decoded);
    QFETCH(QRect, drawn);
    static const QByteArray photo = jpegOf(photographLike(QSize(2400, 1600)));
    ImageView view;
    view.resize(control);

    ShowDocumentoPreview(photo, &view);

    QCOMPARE(view.image().size(), decoded);
    QCOMPARE(view.imageRect(), drawn);
}

void tst_DocumentPreview::withoutControlContentIsStillChecked() {
    const QByteArray jpeg = jpegOf(photographLike(QSize(64, 48)));
    QCOMPARE(ShowDocumentoPreview(paddedTo(jpeg, 2048), nullptr),
             "Imagen JPEG en memoria (2 KB) " + Dash + " Acceso Auditado RGPD");
    QVERIFY_THROWS_EXCEPTION(PictureDecodeError,
                             ShowDocumentoPreview(paddedTo(bytes("BM"), 64), nullptr));
}

QTEST_MAIN(tst_DocumentPreview)
#include "tst_DocumentPreview.moc"
