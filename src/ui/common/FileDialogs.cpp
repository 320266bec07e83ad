/*
 * Turns the program's "description|patterns" filters into the toolkit's name filters and runs a
 * modal open or save dialog with them. toNameFilters walks the filter two parts at a time through
 * nameFilter, which rewrites each pattern with portablePattern. askUser applies the result and the
 * preset name to a dialog that getOpenFileName or getSaveFileName has already configured. An
 * installed TestHook answers instead, before any dialog is built.
 */
#include "FileDialogs.h"

#include <QFileDialog>

namespace FileDialogs {

namespace {

// "*.*" means every file where these filters come from; here it would leave out the names
// without a dot, so it becomes "*".
QString portablePattern(const QString& APattern) {
    return APattern == QLatin1String("*.*") ? QStringLiteral("*") : APattern;
}

// Empty when the entry names no pattern at all.
QString nameFilter(const QString& ADescription, const QString& APatterns) {
    QStringList patterns;
    // Blank patterns are dropped and the rest are trimmed, so " *.txt ;; *.log" gives "*.txt
    // *.log".
    for (const QString& pattern : APatterns.split(u';')) {
        if (!pattern.trimmed().isEmpty())
            patterns.append(portablePattern(pattern.trimmed()));
    }
    if (patterns.isEmpty())
        return {};
    return QStringLiteral("%1 (%2)").arg(ADescription.trimmed(), patterns.join(u' '));
}

QString askUser(QFileDialog& ADialog, const QString& APresetName, const QString& AFilter) {
    const QStringList filters = toNameFilters(AFilter);
    if (!filters.isEmpty()) {
        // The descriptions already name their patterns; the dialog must not repeat them.
        ADialog.setOption(QFileDialog::HideNameFilterDetails);
        ADialog.setNameFilters(filters);
        ADialog.selectNameFilter(filters.first());
    }
    if (!APresetName.isEmpty())
        ADialog.selectFile(APresetName);
    // A cancelled dialog, or an accepted one with nothing selected, gives the empty name that
    // callers read as a cancel.
    if (ADialog.exec() != QDialog::Accepted || ADialog.selectedFiles().isEmpty())
        return {};
    return ADialog.selectedFiles().first();
}

} // namespace

QStringList toNameFilters(const QString& AFilter) {
    const QStringList parts = AFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString filter = nameFilter(parts[i], parts[i + 1]);
        if (!filter.isEmpty())
            filters.append(filter);
    }
    return filters;
}

QString getOpenFileName(QWidget* AParent, const QString& ACaption, const QString& APresetName,
                        const QString& AFilter) {
    // A queued cancel becomes an empty name, the same result as a cancelled dialog.
    if (TestHook* hook = TestHook::active())
        return hook->answer({Kind::Open, ACaption, APresetName, AFilter}).value_or(QString());
    QFileDialog dialog(AParent, ACaption);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return askUser(dialog, APresetName, AFilter);
}

QString getSaveFileName(QWidget* AParent, const QString& ACaption, const QString& APresetName,
                        const QString& AFilter) {
    if (TestHook* hook = TestHook::active())
        return hook->answer({Kind::Save, ACaption, APresetName, AFilter}).value_or(QString());
    QFileDialog dialog(AParent, ACaption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return askUser(dialog, APresetName, AFilter);
}

} // namespace FileDialogs
