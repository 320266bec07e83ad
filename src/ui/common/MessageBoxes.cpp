/*
 * Routes every message box through show, which either records it in an installed TestHook or opens
 * a modal box with one OK button and the icon of its kind. warning, information and error add the
 * standard caption of their kind.
 */
#include "MessageBoxes.h"

#include <QMessageBox>

namespace MessageBoxes {

namespace {

QMessageBox::Icon iconOf(Kind AKind) {
    switch (AKind) {
    case Kind::Warning:
        return QMessageBox::Warning;
    case Kind::Information:
        return QMessageBox::Information;
    case Kind::Error:
        return QMessageBox::Critical;
    }
    // Reached only for a value outside the enumeration; standardCaption likewise falls back to an
    // empty caption.
    return QMessageBox::NoIcon;
}

} // namespace

QString standardCaption(Kind AKind) {
    switch (AKind) {
    case Kind::Warning:
        return QStringLiteral("Advertencia");
    case Kind::Information:
        return QStringLiteral("Información");
    case Kind::Error:
        return QStringLiteral("Error");
    }
    return {};
}

void show(Kind AKind, QWidget* AParent, const QString& ACaption, const QString& AText) {
    if (TestHook* hook = TestHook::active()) {
        hook->record({AKind, ACaption, AText, AParent});
        return;
    }
    // exec blocks until the user presses OK, so the caller continues only afterwards.
    QMessageBox box(iconOf(AKind), ACaption, AText, QMessageBox::Ok, AParent);
    box.exec();
}

void warning(QWidget* AParent, const QString& AText) {
    show(Kind::Warning, AParent, standardCaption(Kind::Warning), AText);
}

void information(QWidget* AParent, const QString& AText) {
    show(Kind::Information, AParent, standardCaption(Kind::Information), AText);
}

void error(QWidget* AParent, const QString& AText) {
    show(Kind::Error, AParent, standardCaption(Kind::Error), AText);
}

} // namespace MessageBoxes
