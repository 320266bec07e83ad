#include "ImageView.h"

#include <QtTest>

class tst_ImageView : public QObject {
    Q_OBJECT

private slots:
    void fittedRect_data();
    void fittedRect();
    void drawsThePictureOnlyInsideItsRect();
    void emptyViewLetsTheFrameShowThrough();
    void displaySizeFollowsTheControl();
};

void tst_ImageView::fittedRect_data() {
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("landscape in photo frame: scaled down, centred vertically")
        << QSize(3000, 2000) << QRect(0, 0, 110, 128) << QRect(0, 27, 110, 73);
    QTest::newRow("portrait in viewer: centred horizontally")
        << QSize(600, 1200) << QRect(0, 0, 900, 700) << QRect(275, 0, 350, 700);
    QTest::newRow("small picture scaled up")
        << QSize(20, 10) << QRect(0, 0, 200, 200) << QRect(0, 50, 200, 100);
    QTest::newRow("same proportions fill the area")
        << QSize(55, 64) << QRect(0, 0, 110, 128) << QRect(0, 0, 110, 128);
    QTest::newRow("area offset by a border")
        << QSize(100, 100) << QRect(2, 2, 106, 124) << QRect(2, 11, 106, 106);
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
    view.setImage(QImage(10, 10, QImage::Format_RGB32));
    view.clear();

    QVERIFY(view.isEmpty());
    QVERIFY(view.imageRect().isEmpty());
    QCOMPARE(frame.grab().toImage().pixelColor(55, 64), QColor("#F3F3F3"));
}

void tst_ImageView::displaySizeFollowsTheControl() {
    ImageView view;
    QCOMPARE(view.displaySize(), ImageView::defaultDisplaySize());
    view.resize(110, 128);
    QCOMPARE(view.displaySize(), QSize(110, 128));
    view.setContentsMargins(2, 2, 2, 2);
    QCOMPARE(view.displaySize(), QSize(106, 124));
}

QTEST_MAIN(tst_ImageView)
#include "tst_ImageView.moc"
