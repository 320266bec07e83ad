#include "ErrorGuard.h"

#include "ApplicationTitle.h"
#include "ErrorText.h"
#include "MessageBoxes.h"

#include <QtDebug>

namespace ErrorGuard {

namespace {

QString messageOf(std::exception_ptr AError) {
    try {
        if (AError)
            std::rethrow_exception(AError);
    } catch (const std::exception& error) {
        return ErrorText(error);
    } catch (...) {
    }
    return genericErrorText();
}

} // namespace

QString genericErrorText() {
    return UnexpectedErrorText();
}

void report(QWidget* AOwner, std::exception_ptr AError) noexcept {
    try {
        MessageBoxes::show(MessageBoxes::Kind::Error, AOwner, ApplicationTitle(),
                           messageOf(AError));
    } catch (...) {
        // Nothing is left to show it with (memory exhausted while building the box); the
        // log is the last place the error can still reach.
        qCritical("An error could not be shown to the user.");
    }
}

} // namespace ErrorGuard
