#include "ErrorText.h"

#include "EDatabaseError.h"
#include "uSecurityCrypto.h"

#include <new>
#include <stdexcept>
#include <system_error>

namespace {

// Every error type of the program derives from std::runtime_error with a Spanish text; of
// the standard library's runtime errors, only the system's ones are raised in practice.
bool IsProgramError(const std::exception& AError) {
    return dynamic_cast<const std::runtime_error*>(&AError) &&
           !dynamic_cast<const std::system_error*>(&AError);
}

} // namespace

QString ErrorText(const std::exception& AError) {
    if (dynamic_cast<const std::bad_alloc*>(&AError))
        return QStringLiteral("No hay memoria suficiente para completar la operación.");
    QString text = QString::fromUtf8(AError.what());
    if (const auto* database = dynamic_cast<const EDatabaseError*>(&AError))
        text = database->Message();
    else if (const auto* file = dynamic_cast<const ESecurityIOError*>(&AError))
        text = file->Message();
    if (text.trimmed().isEmpty())
        return UnexpectedErrorText();
    if (IsProgramError(AError))
        return text;
    return QStringLiteral("%1 (%2)").arg(UnexpectedErrorText(), text);
}

QString UnexpectedErrorText() {
    return QStringLiteral("Se ha producido un error inesperado. La operación no se ha completado.");
}
