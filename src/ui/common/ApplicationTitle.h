#pragma once

#include <QString>

// The application's title: the caption of the box that reports an error no handler caught.
// It is deliberately not the application's display name, which the platform would append to
// every window title.
inline QString ApplicationTitle() {
    return QStringLiteral("Merolan Salud - Estación Clínica Integral");
}
