/*
 * Checks ShowDocumentoPreview, which takes a document's bytes and an optional ImageView, returns
 * an information text, and fills the view with a decoded JPEG or BMP or leaves it empty for
 * anything else. Bytes that look like a picture but cannot be decoded raise PictureDecodeError and
 * leave the view empty. For a large JPEG the view holds a reduced decode sized to the control, and
 * the later tests expect a new decode from the same bytes when the control grows, even after the
 * caller's buffer has been overwritten. Those tests use an exposed FrameOnScreen window so that
 * resizes reach the view at once.
 */
#include "DocumentPreview.h"

#include "FrameOnScreen.h"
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
    void reducedDecodeStillFillsTheControl_data();
    void reducedDecodeStillFillsTheControl();
    void withoutControlContentIsStillChecked();
    void growingControlDecodesTheJpegAgain_data();
    void growingControlDecodesTheJpegAgain();
    void lentBytesAreStillThereWhenTheControlGrows();
};

namespace {

// The em dash that separates the two halves of each information text.
const QString Dash = QStringLiteral("\u2014");
// Reduced-decode numbers follow from this size: a half is 1200x800, a quarter 600x400 and an
// eighth 300x200.
const QSize PhotoSize(2400, 1600);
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

// What ends up in the control; the classification and texts themselves are the preview unit's
// (tst_ContentPreview).
void tst_DocumentPreview::contents_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("infoText");
    QTest::addColumn<QSize>("pictureSize");
    const QImage photo = photographLike(QSize(64, 48));
    // The size in the text is whole kilobytes rounded down: 5*1024+1023 bytes still reads 5 KB,
    // 1023 bytes reads 0 KB and 3000 bytes reads 2 KB.
    QTest::newRow("JPEG") << paddedTo(jpegOf(photo), 5 * 1024 + 1023)
                          << "Imagen JPEG en memoria (5 KB) " + Dash + " Acceso Auditado RGPD"
                          << QSize(64, 48);
    QTest::newRow("BMP") << bmpOf(photo).leftJustified(12 * 1024, '\0')
                         << "Imagen BMP en memoria (12 KB) " + Dash + " Acceso Auditado RGPD"
                         << QSize(64, 48);
    QTest::newRow("PDF") << paddedTo(bytes("%PDF-1.7\n"), 1023)
                         << "Documento PDF (0 KB) " + Dash +
                                " Pulse \"Exportar / Abrir Auditado\" para visualizar"
                         << NoPicture;
    // PNG bytes are not decoded: they get the generic binary text and no picture.
    QTest::newRow("other") << paddedTo(bytes("\x89PNG\r\n\x1a\n"), 3000)
                           << "Documento binario (2 KB) " + Dash +
                                  " Pulse \"Exportar / Abrir Auditado\""
                           << NoPicture;
    // Three bytes that begin like a JPEG give an empty text and an empty picture instead of an
    // error.
    QTest::newRow("3 bytes starting like a JPEG")
        << bytes("\xFF\xD8\xFF") << QString() << NoPicture;
}

void tst_DocumentPreview::contents() {
    QFETCH(QByteArray, content);
    QFETCH(QString, infoText);
    QFETCH(QSize, pictureSize);
    ImageView view;
    view.resize(640, 480);
    // The view starts with a picture, so rows expecting NoPicture prove the preview clears it.
    showSomething(view);

    QCOMPARE(ShowDocumentoPreview(content, &view), infoText);
    QCOMPARE(view.image().size(), pictureSize);
}

void tst_DocumentPreview::undecodablePictureRaisesAndLeavesControlEmpty_data() {
    QTest::addColumn<QByteArray>("content");
    const QByteArray jpeg = jpegOf(photographLike(QSize(64, 48)));
    // Both rows begin with a picture signature but are not a decodable picture, so each must raise
    // and the earlier picture must not survive.
    QTest::newRow("'BM' then text") << paddedTo(bytes("BM is my initials"), 200);
    QTest::newRow("JPEG cut inside its header") << jpeg.left(100);
}

void tst_DocumentPreview::undecodablePictureRaisesAndLeavesControlEmpty() {
    QFETCH(QByteArray, content);
    ImageView view;
    showSomething(view);

    // message stays empty if nothing is thrown, which makes the QVERIFY2 fail.
    QString message;
    try {
        ShowDocumentoPreview(content, &view);
    } catch (const PictureDecodeError& error) {
        message = error.Message();
    }

    QVERIFY2(!message.isEmpty(), "no decoder error was raised");
    QVERIFY(view.isEmpty());
}

void tst_DocumentPreview::reducedDecodeStillFillsTheControl_data() {
    QTest::addColumn<QSize>("control");
    QTest::addColumn<QSize>("decoded");
    QTest::addColumn<QRect>("drawn");
    // The 2400x1600 photo in the 110x128 frame is decoded at an eighth, 300x200, which still
    // exceeds the 110x73 it is drawn at, centred at y 27; in the 900x700 viewer the half,
    // 1200x800, covers the 900x600 it is drawn at.
    QTest::newRow("photo frame takes an eighth")
        << QSize(110, 128) << QSize(300, 200) << QRect(0, 27, 110, 73);
    QTest::newRow("viewer takes a half")
        << QSize(900, 700) << QSize(1200, 800) << QRect(0, 50, 900, 600);
}

void tst_DocumentPreview::reducedDecodeStillFillsTheControl() {
    QFETCH(QSize, control);
    QFETCH(QSize, decoded);
    QFETCH(QRect, drawn);
    // static: the large JPEG is encoded once and shared by every row.
    static const QByteArray photo = jpegOf(photographLike(PhotoSize));
    ImageView view;
    view.resize(control);

    ShowDocumentoPreview(photo, &view);

    QCOMPARE(view.image().size(), decoded);
    QCOMPARE(view.imageRect(), drawn);
}

void tst_DocumentPreview::withoutControlContentIsStillChecked() {
    const QByteArray jpeg = jpegOf(photographLike(QSize(64, 48)));
    // With no control the text is still returned and undecodable picture bytes still raise.
    QCOMPARE(ShowDocumentoPreview(paddedTo(jpeg, 2048), nullptr),
             "Imagen JPEG en memoria (2 KB) " + Dash + " Acceso Auditado RGPD");
    QVERIFY_THROWS_EXCEPTION(PictureDecodeError,
                             ShowDocumentoPreview(paddedTo(bytes("BM"), 64), nullptr));
}

// The photo frame and the document viewer are both image controls filled by the preview; a
// window, a splitter or a layout may make either larger than it was when the picture came.
void tst_DocumentPreview::growingControlDecodesTheJpegAgain_data() {
    QTest::addColumn<QSize>("control");
    QTest::addColumn<QSize>("grownTo");
    QTest::addColumn<QSize>("before");
    QTest::addColumn<QSize>("after");
    // Grown to 600x700 the frame draws at 600x400, more than the 300x200 held, so a quarter is
    // decoded; the viewer grown to 1800x1400 draws at 1800x1200, beyond a half's 1200x800, so the
    // whole photo is decoded.
    QTest::newRow("photo frame grows: an eighth, then a quarter")
        << QSize(110, 128) << QSize(600, 700) << QSize(300, 200) << QSize(600, 400);
    QTest::newRow("viewer grows: a half, then whole")
        << QSize(900, 700) << QSize(1800, 1400) << QSize(1200, 800) << PhotoSize;
    // A smaller control keeps the 1200x800 picture it already holds.
    QTest::newRow("viewer shrinks: the picture stays")
        << QSize(900, 700) << QSize(400, 300) << QSize(1200, 800) << QSize(1200, 800);
}

void tst_DocumentPreview::growingControlDecodesTheJpegAgain() {
    QFETCH(QSize, control);
    QFETCH(QSize, grownTo);
    QFETCH(QSize, before);
    QFETCH(QSize, after);
    static const QByteArray photo = jpegOf(photographLike(PhotoSize));
    // The window is larger than any grownTo, so the view can actually reach the size asked for.
    FrameOnScreen frame(QSize(1900, 1500));
    ImageView& view = frame.view;
    view.resize(control);
    QVERIFY(frame.Exposed());

    ShowDocumentoPreview(photo, &view);
    QCOMPARE(view.image().size(), before);
    view.resize(grownTo);

    QCOMPARE(view.image().size(), after);
    // Whatever size was decoded, it is drawn fitted to the photo's full proportions within the
    // contents rect.
    QCOMPARE(view.imageRect(), ImageView::fittedRect(PhotoSize, view.contentsRect()));
}

// The Documents tab hands over its query's buffer without copying it, and that buffer is gone
// by the time the viewer grows.
void tst_DocumentPreview::lentBytesAreStillThereWhenTheControlGrows() {
    QByteArray buffer = jpegOf(photographLike(PhotoSize));
    FrameOnScreen frame;
    QVERIFY(frame.Exposed());
    ImageView& view = frame.view;

    // fromRawData wraps buffer's memory without copying it, so after the zero fill a decode on
    // resize can succeed only from bytes the preview kept itself.
    ShowDocumentoPreview(QByteArray::fromRawData(buffer.constData(), buffer.size()), &view);
    buffer.fill('\0');
    view.resize(900, 700);

    // 900x700 draws at 900x600, so the half of the photo, 1200x800, is expected.
    QCOMPARE(view.image().size(), QSize(1200, 800));
}

QTEST_MAIN(tst_DocumentPreview)
#include "tst_DocumentPreview.moc"
