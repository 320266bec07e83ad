/*
 * Installs a filter on a line edit that hands every key press to a callback. RunOnEnter's callback
 * consumes Return and keypad Enter and runs the click through ErrorGuard::run; other keys reach
 * the box.
 */
#include "EnterKeyFilter.h"

#include "ErrorGuard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

EnterKeyFilter::EnterKeyFilter(QObject* AParent, std::function<bool(int)> AKeyDown)
    : QObject(AParent), FKeyDown(std::move(AKeyDown)) {}

bool EnterKeyFilter::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // Returning true stops the press before the box sees it; key releases and other events pass on
    // untouched.
    if (AEvent->type() == QEvent::KeyPress)
        return FKeyDown(static_cast<QKeyEvent*>(AEvent)->key());
    return QObject::eventFilter(AWatched, AEvent);
}

bool IsEnterKey(int AKey) {
    return AKey == Qt::Key_Return || AKey == Qt::Key_Enter;
}

void RunOnEnter(QLineEdit* ABox, QWidget* AOwner, std::function<void()> AClick) {
    ABox->installEventFilter(
        new EnterKeyFilter(ABox, [AOwner, AClick = std::move(AClick)](int AKey) {
            if (!IsEnterKey(AKey))
                return false;
            ErrorGuard::run(AOwner, AClick);
            return true;
        }));
}
