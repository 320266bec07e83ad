// The line breaks of long texts on their way to the database (CR LF, as the other
// workstations write them) and back into the editors (LF).

#include "MemoText.h"

#include <QTest>

class tst_MemoText : public QObject {
    Q_OBJECT

private slots:
    void lineBreaks_data();
    void lineBreaks();
};

void tst_MemoText::lineBreaks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("editor");

    QTest::newRow("no break") << "Sin cambios"
                              << "Sin cambios"
                              << "Sin cambios";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("LF") << "a\nb"
                        << "a\r\nb"
                        << "a\nb";
    QTest::newRow("CR LF kept, not doubled") << "a\r\nb"
                                             << "a\r\nb"
                                             << "a\nb";
    QTest::newRow("lone CR") << "a\rb"
                             << "a\r\nb"
                             << "a\nb";
    // Each LF, the CR LF pair and the trailing lone CR each become one CR LF, and each becomes one
    // LF in the editor form: five breaks, none merged.
    QTest::newRow("empty lines and ends") << "\na\n\n\r\nb\r"
                                          << "\r\na\r\n\r\n\r\nb\r\n"
                                          << "\na\n\n\nb\n";
    // Only CR followed by LF counts as one break, so LF then CR gives two.
    QTest::newRow("LF CR is two breaks") << "a\n\rb"
                                         << "a\r\n\r\nb"
                                         << "a\n\nb";
    // The Unicode paragraph separator (U+2029) and line separator (U+2028) count as breaks as
    // well.
    QTest::newRow("editor separators") << QStringLiteral("a\u2029b\u2028c") << "a\r\nb\r\nc"
                                       << "a\nb\nc";
    QTest::newRow("other characters untouched")
        << QStringLiteral("\tÑ\u00A0😀\n") << QStringLiteral("\tÑ\u00A0😀\r\n")
        << QStringLiteral("\tÑ\u00A0😀\n");
}

void tst_MemoText::lineBreaks() {
    QFETCH(QString, text);
    QFETCH(QString, database);
    QFETCH(QString, editor);

    // Both conversions start from the same raw text; the editor form is not made from the database
    // form.
    QCOMPARE(MemoTextForDatabase(text), database);
    QCOMPARE(MemoTextForEditor(text), editor);
    // Both directions are stable: converting again changes nothing.
    QCOMPARE(MemoTextForDatabase(database), database);
    // Going down to LF and back up gives the same database text, so the round trip neither adds
    // nor loses a break.
    QCOMPARE(MemoTextForDatabase(MemoTextForEditor(database)), database);
}

QTEST_GUILESS_MAIN(tst_MemoText)
#include "tst_MemoText.moc"
