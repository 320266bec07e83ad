/*
 * Keeps the single wording of the nothing-saved warning and shows it in a warning box over the
 * given parent.
 */
#include "NothingSaved.h"

#include "MessageBoxes.h"

QString NothingSavedText() {
    return QStringLiteral(
        "No se guardó ningún cambio: el registro ya no existe en la base de datos.");
}

void WarnNothingSaved(QWidget* AParent) {
    MessageBoxes::warning(AParent, NothingSavedText());
}
