#pragma once

#include <QString>

// The application's title: the name the desktop shows for the program, and the caption of
// the box that reports an error no handler caught.
inline QString ApplicationTitle() {
    return QStringLiteral("Merolan Salud - Estación Clínica Integral");
}
