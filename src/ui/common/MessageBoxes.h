#pragma once

// Every message box of the program goes through here: one OK button, the standard caption of
// its kind unless a caller names another. A test installs a MessageBoxes::TestHook to have
// each box answered at once and to read back what the user would have been told.

#include "HookSlot.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace MessageBoxes {

enum class Kind { Warning, Information, Error };

struct Shown {
    Kind kind;
    QString caption;
    QString text;
    QPointer<QWidget> parent;
};

// "Advertencia", "Información" or "Error": the user interface is Spanish, so the boxes carry
// the Spanish names of their kinds rather than the program's name.
QString standardCaption(Kind AKind);

void warning(QWidget* AParent, const QString& AText);
void information(QWidget* AParent, const QString& AText);
void error(QWidget* AParent, const QString& AText);
void show(Kind AKind, QWidget* AParent, const QString& ACaption, const QString& AText);

// While a hook lives no box is shown: each one is recorded and dismissed with its only
// button, and the caller goes on as if the user had pressed OK.
class TestHook : public HookSlot<TestHook> {
public:
    TestHook() : HookSlot(this) {}

    const QList<Shown>& shown() const { return FShown; }
    // The oldest box not taken yet; a test that expected a box fails on an empty list.
    Shown takeFirst() { return FShown.takeFirst(); }
    bool isEmpty() const { return FShown.isEmpty(); }
    void record(const Shown& ABox) { FShown.append(ABox); }

private:
    QList<Shown> FShown;
};

} // namespace MessageBoxes
