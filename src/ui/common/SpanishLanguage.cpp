/*
 * Makes Spanish (Spain) the locale and installs the toolkit's Spanish translator once per
 * application object.
 */
#include "SpanishLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <memory>

namespace SpanishLanguage {

bool install() {
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    QLocale::setDefault(spanish);

    // Installed once per application object, which owns it.
    static QPointer<QTranslator> installed;
    // The pointer turns null with the application object that owns the translator, so a new
    // application object gets its own translator.
    if (installed)
        return true;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    // On a failed load the translator is deleted and nothing is kept, so a later call tries again.
    if (!translator->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = translator.release();
    return true;
}

} // namespace SpanishLanguage
