#include "AppFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace AppFonts {

namespace {

// Open Sans has the proportions closest to the window face; the others follow in case a
// machine lacks it.
QStringList windowSubstitutes() {
    return {QStringLiteral("Open Sans"), QStringLiteral("Noto Sans"),
            QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

QStringList fixedSubstitutes() {
    return {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
            QStringLiteral("Noto Mono")};
}

void substituteWhenMissing(const QString& AFamily, const QStringList& ASubstitutes) {
    if (!QFontDatabase::hasFamily(AFamily))
        QFont::insertSubstitutions(AFamily, ASubstitutes);
}

} // namespace

QString windowFamily() {
    return QStringLiteral("Segoe UI");
}

QString fixedFamily() {
    return QStringLiteral("Consolas");
}

void install() {
    substituteWhenMissing(windowFamily(), windowSubstitutes());
    substituteWhenMissing(fixedFamily(), fixedSubstitutes());
}

QFont pixelFont(const QString& AFamily, int APixelSize, bool ABold) {
    QFont font(AFamily);
    if (APixelSize > 0)
        font.setPixelSize(APixelSize);
    font.setBold(ABold);
    return font;
}

QFont windowFont(int APixelSize, bool ABold) {
    return pixelFont(windowFamily(), APixelSize, ABold);
}

QFont fixedFont(int APixelSize) {
    QFont font = pixelFont(fixedFamily(), APixelSize);
    // Should no substitute be installed, the toolkit still picks a fixed-pitch face.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

} // namespace AppFonts
