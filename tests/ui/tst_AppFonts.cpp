/*
 * Checks that, on a machine without the designed window face, AppFonts::install makes the window
 * face resolve to Open Sans at every size and weight the data rows list, and the fixed face
 * resolve to one of three monospaced families. initTestCase skips the whole class when the
 * designed face itself is present or Open Sans is absent, so the comparisons run only where a
 * substitution has to happen and can succeed.
 */
#include "AppFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

class tst_AppFonts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void windowFaceResolvesToItsSubstitute_data();
    void windowFaceResolvesToItsSubstitute();
    void fixedFaceResolvesToAMonospacedSubstitute();
};

// install runs only after both skips, so the substitution is set up in exactly the case the tests
// check.
void tst_AppFonts::initTestCase() {
    if (QFontDatabase::hasFamily(AppFonts::windowFamily()))
        QSKIP("This machine has the designed face itself; nothing is substituted.");
    if (!QFontDatabase::hasFamily("Open Sans"))
        QSKIP("Open Sans is not installed (package fonts-open-sans).");
    AppFonts::install();
}

// Each row is a size and weight the program uses; a substitute that drops bold or rounds the size
// fails its row.
void tst_AppFonts::windowFaceResolvesToItsSubstitute_data() {
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::newRow("window text, 13 px") << 13 << false;
    QTest::newRow("grid titles, bold 13 px") << 13 << true;
    QTest::newRow("status line, bold 11 px") << 11 << true;
    QTest::newRow("application title, bold 17 px") << 17 << true;
}

void tst_AppFonts::windowFaceResolvesToItsSubstitute() {
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    // QFontInfo reports the face actually matched, not the one requested, which is what shows the
    // substitution.
    const QFontInfo resolved(AppFonts::windowFont(pixelSize, bold));
    QCOMPARE(resolved.family(), QString("Open Sans"));
    QCOMPARE(resolved.pixelSize(), pixelSize);
    QCOMPARE(resolved.bold(), bold);
}

void tst_AppFonts::fixedFaceResolvesToAMonospacedSubstitute() {
    const QFontInfo resolved(AppFonts::fixedFont(12));
    QVERIFY2(resolved.fixedPitch(), qPrintable(resolved.family()));
    // Any of these three monospaced families is accepted; the resolved family is printed on
    // failure.
    QVERIFY2(QStringList({"DejaVu Sans Mono", "Liberation Mono", "Noto Mono"})
                 .contains(resolved.family()),
             qPrintable(resolved.family()));
    QCOMPARE(resolved.pixelSize(), 12);
}

QTEST_MAIN(tst_AppFonts)
#include "tst_AppFonts.moc"
