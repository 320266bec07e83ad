/*
 * Checks the scoped wait cursor: nested BusyCursor objects keep the wait shape until the outermost
 * one ends, and one left by an exception puts back the override cursor that stood before it.
 * currentShape reads the application's override cursor and treats none as the plain arrow.
 */
#include "BusyCursor.h"

#include <QGuiApplication>
#include <QtTest>

#include <stdexcept>

class tst_BusyCursor : public QObject {
    Q_OBJECT

private slots:
    void nestedBusyCursorsRestoreOnlyAtTheOutermost();
    void errorLeavingTheScopeRestoresThePointer();
};

namespace {

Qt::CursorShape currentShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

} // namespace

void tst_BusyCursor::nestedBusyCursorsRestoreOnlyAtTheOutermost() {
    // Starting with no override lets the final check prove that every push was popped.
    QVERIFY(!QGuiApplication::overrideCursor());
    {
        BusyCursor outer;
        QCOMPARE(currentShape(), Qt::WaitCursor);
        {
            BusyCursor inner;
            QCOMPARE(currentShape(), Qt::WaitCursor);
        }
        QCOMPARE(currentShape(), Qt::WaitCursor);
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_BusyCursor::errorLeavingTheScopeRestoresThePointer() {
    // A pointing-hand override set first proves the earlier override is restored, not merely
    // cleared; it is popped at the end so no override is left behind.
    QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
    try {
        BusyCursor busy;
        throw std::runtime_error("Lost connection to server during query");
    } catch (const std::runtime_error&) {
    }
    QCOMPARE(currentShape(), Qt::PointingHandCursor);
    QGuiApplication::restoreOverrideCursor();
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(tst_BusyCursor)
#include "tst_BusyCursor.moc"
