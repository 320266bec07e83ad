/*
 * Asks for one line of text through the toolkit's input dialog, or takes the answer from an
 * installed TestHook.
 */
#include "TextPrompt.h"

#include <QInputDialog>

namespace TextPrompt {

std::optional<QString> getText(QWidget* AParent, const QString& ATitle, const QString& ALabel,
                               const QString& AInitialText) {
    if (TestHook* hook = TestHook::active())
        return hook->answer({ATitle, ALabel, AInitialText});
    bool confirmed = false;
    const QString text =
        QInputDialog::getText(AParent, ATitle, ALabel, QLineEdit::Normal, AInitialText, &confirmed);
    // A confirmed empty text is still a value, unlike a cancel.
    if (!confirmed)
        return std::nullopt;
    return text;
}

} // namespace TextPrompt
