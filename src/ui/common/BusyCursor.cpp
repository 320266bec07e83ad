#include "BusyCursor.h"

#include <QApplication>

// The toolkit keeps a stack of override pointers, which is what makes nesting work.
BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}
