/*
 * Checks ImageView, which draws one picture fitted to its contents rect and can hold a source
 * callable to decode that picture again at a larger size. fittedRect computes the centred
 * rectangle that keeps the aspect ratio, and the drawing tests grab a parent frame and sample
 * pixels inside and outside it. The decoding tests give the view a picture, its full size and a
 * source, resize it inside an exposed FrameOnScreen window, and count what the source is asked
 * for. A decode happens when the drawn size grows past the held picture and that picture is not
 * already whole; a failing source is not retried, and setImage without a source or clear drops the
 * old one.
 */
#include "FrameOnScreen.h"
#include "ImageView.h"

#include "PictureDecodeError.h"

#include <QtTest>

#include <memory>

class tst_ImageView : public QObject {
    Q_OBJECT

private slots:
    void fittedRect_data();
    void fittedRect();
    void drawsThePictureOnlyInsideItsRect();
    void emptyViewLetsTheFrameShowThrough();
    void displaySizeFollowsTheControl();
    void growingPastThePictureDecodesItAgain_data();
    void growingPastThePictureDecodesItAgain();
    void pictureThatCannotBeDecodedAgainStaysAsItWas();
    void newPictureForgetsTheOldSource();
};

namespace {

// A source that decodes the picture exactly to the size it is drawn at, and counts its calls.
struct CountingSource {
    QSize fullSize;
    // calls is shared, so the copies of the source handed to the view append to the list the test
    // reads.
    std::shared_ptr<QList<QSize>> calls = std::make_shared<QList<QSize>>();

    QImage operator()(QSize ADisplaySize) const {
        calls->append(ADisplaySize);
        // Scaled to fit the requested size but never beyond fullSize: asked 900x700 for 2400x1600
        // it returns 900x600, and asked 1200x1000 for 600x400 it returns 600x400.
        QImage picture(fullSize.scaled(ADisplaySize, Qt::KeepAspectRatio).boundedTo(fullSize),
                       QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        return picture;
    }
};

QImage pictureOf(QSize ASize) {
    QImage picture(ASize, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    return picture;
}

} // namespace

void tst_ImageView::fittedRect_data() {
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("expected");
    // 3000x2000 in 110x128 is width-limited to 110x73, with top offset (128-73)/2 = 27 after
    // rounding down.
    QTest::newRow("landscape in photo frame: scaled down, centred vertically")
        << QSize(3000, 2000) << QRect(0, 0, 110, 128) << QRect(0, 27, 110, 73);
    // 600x1200 in 900x700 is height-limited to 350x700, with left offset (900-350)/2 = 275.
    QTest::newRow("portrait in viewer: centred horizontally")
        << QSize(600, 1200) << QRect(0, 0, 900, 700) << QRect(275, 0, 350, 700);
    QTest::newRow("small picture scaled up")
        << QSize(20, 10) << QRect(0, 0, 200, 200) << QRect(0, 50, 200, 100);
    QTest::newRow("same proportions fill the area")
        << QSize(55, 64) << QRect(0, 0, 110, 128) << QRect(0, 0, 110, 128);
    // The result stays inside the area's own origin: 106x106 at x 2, y 2 + (124-106)/2 = 11.
    QTest::newRow("area offset by a border")
        << QSize(100, 100) << QRect(2, 2, 106, 124) << QRect(2, 11, 106, 106);
    // An empty area or a null picture size gives an empty QRect.
    QTest::newRow("no area") << QSize(100, 100) << QRect() << QRect();
    QTest::newRow("no picture") << QSize() << QRect(0, 0, 110, 128) << QRect();
}

void tst_ImageView::fittedRect() {
    QFETCH(QSize, image);
    QFETCH(QRect, area);
    QFETCH(QRect, expected);
    QCOMPARE(ImageView::fittedRect(image, area), expected);
}

void tst_ImageView::drawsThePictureOnlyInsideItsRect() {
    QWidget frame;
    frame.resize(110, 128);
    // The white frame behind the view is what must show outside the drawn rect.
    frame.setAutoFillBackground(true);
    frame.setPalette(QPalette(Qt::white));
    ImageView view(&frame);
    view.resize(110, 128);
    QImage red(300, 200, QImage::Format_RGB32);
    red.fill(Qt::red);
    view.setImage(red);

    const QRect drawn = view.imageRect();
    const QImage shot = frame.grab().toImage();

    QCOMPARE(drawn, QRect(0, 27, 110, 73));
    QCOMPARE(shot.pixelColor(drawn.center()), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(drawn.left(), drawn.top() + 1), QColor(Qt::red));
    // Two pixels past the rect's top and bottom edges, the frame's white must show.
    QCOMPARE(shot.pixelColor(55, drawn.top() - 2), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(55, drawn.bottom() + 2), QColor(Qt::white));
}

void tst_ImageView::emptyViewLetsTheFrameShowThrough() {
    QWidget frame;
    frame.resize(110, 128);
    frame.setAutoFillBackground(true);
    frame.setPalette(QPalette(QColor("#F3F3F3")));
    ImageView view(&frame);
    view.resize(110, 128);
    // The picture is set and then cleared, so only the frame's colour may remain.
    view.setImage(QImage(10, 10, QImage::Format_RGB32));
    view.clear();

    QVERIFY(view.isEmpty());
    QVERIFY(view.imageRect().isEmpty());
    QCOMPARE(frame.grab().toImage().pixelColor(55, 64), QColor("#F3F3F3"));
}

void tst_ImageView::displaySizeFollowsTheControl() {
    ImageView view;
    // Before any resize the view reports defaultDisplaySize; after one it reports the control size
    // less its contents margins.
    QCOMPARE(view.displaySize(), ImageView::defaultDisplaySize());
    view.resize(110, 128);
    QCOMPARE(view.displaySize(), QSize(110, 128));
    view.setContentsMargins(2, 2, 2, 2);
    QCOMPARE(view.displaySize(), QSize(106, 124));
}

// The view sits in a shown window, as in the main window, so that resizes reach it at once.
void tst_ImageView::growingPastThePictureDecodesItAgain_data() {
    QTest::addColumn<QSize>("held");
    QTest::addColumn<QSize>("fullSize");
    QTest::addColumn<QSize>("grownTo");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<int>("calls");
    // 300x200 is held for a 2400x1600 picture; at 900x700 it draws at 900x600, larger than held,
    // so one decode is expected.
    QTest::newRow("frame-sized picture, control grows")
        << QSize(300, 200) << QSize(2400, 1600) << QSize(900, 700) << QSize(900, 600) << 1;
    QTest::newRow("grows past the picture's own size: decoded whole")
        << QSize(300, 200) << QSize(600, 400) << QSize(1200, 1000) << QSize(600, 400) << 1;
    // At 290x150 the picture draws at 225x150, within the 300x200 held, so no decode.
    QTest::newRow("grows, still covered by the picture")
        << QSize(300, 200) << QSize(2400, 1600) << QSize(290, 150) << QSize(300, 200) << 0;
    QTest::newRow("shrinks") << QSize(300, 200) << QSize(2400, 1600) << QSize(50, 50)
                             << QSize(300, 200) << 0;
    // The held picture already is the full size, so growing has nothing better to decode.
    QTest::newRow("picture already whole")
        << QSize(300, 200) << QSize(300, 200) << QSize(900, 700) << QSize(300, 200) << 0;
}

void tst_ImageView::growingPastThePictureDecodesItAgain() {
    QFETCH(QSize, held);
    QFETCH(QSize, fullSize);
    QFETCH(QSize, grownTo);
    QFETCH(QSize, expected);
    QFETCH(int, calls);
    FrameOnScreen frame(QSize(1300, 1100));
    QVERIFY(frame.Exposed());
    ImageView& view = frame.view;
    const CountingSource source{fullSize};
    view.setImage(pictureOf(held), fullSize, source);

    view.resize(grownTo);
    // A second resize one pixel shorter checks that the decode done for the first is kept, not
    // repeated.
    view.resize(grownTo.shrunkBy({0, 0, 0, 1}));

    QCOMPARE(source.calls->size(), calls);
    if (calls > 0)
        QCOMPARE(source.calls->first(), view.devicePixelRatio() * grownTo);
    QCOMPARE(view.image().size(), expected);
}

void tst_ImageView::pictureThatCannotBeDecodedAgainStaysAsItWas() {
    FrameOnScreen frame;
    QVERIFY(frame.Exposed());
    ImageView& view = frame.view;
    int calls = 0;
    // The source throws on every call; the view must keep the held picture drawn and not try again
    // on the next resize.
    view.setImage(pictureOf(QSize(300, 200)), QSize(2400, 1600), [&calls](QSize) -> QImage {
        ++calls;
        throw PictureDecodeError(QStringLiteral("Datos JPEG dañados"));
    });

    view.resize(900, 700);
    view.resize(950, 750);

    QCOMPARE(calls, 1);
    QCOMPARE(view.image().size(), QSize(300, 200));
    QVERIFY(!view.imageRect().isEmpty());
}

void tst_ImageView::newPictureForgetsTheOldSource() {
    FrameOnScreen frame;
    QVERIFY(frame.Exposed());
    ImageView& view = frame.view;
    const CountingSource source{QSize(2400, 1600)};
    view.setImage(pictureOf(QSize(300, 200)), source.fullSize, source);

    // setImage with no source replaces the old one, so neither this resize nor the one after clear
    // may call it.
    view.setImage(pictureOf(QSize(30, 20)));
    view.resize(900, 700);
    view.clear();
    view.resize(950, 750);

    QCOMPARE(source.calls->size(), 0);
    QVERIFY(view.isEmpty());
}

QTEST_MAIN(tst_ImageView)
#include "tst_ImageView.moc"
