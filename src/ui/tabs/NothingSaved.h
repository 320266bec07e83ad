#pragma once

// A write whose UPDATE matched no row saved nothing: the record was never loaded, or another
// workstation removed it meanwhile. Every tab tells the user so with the same words, and
// neither audits nor confirms such a write.

#include <QString>

class QWidget;

QString NothingSavedText();
// The warning box with NothingSavedText().
void WarnNothingSaved(QWidget* AParent);
