/*
 * Rewrites every line break of a text into one chosen form, CR LF for storage or LF for the
 * editors, in a single scan that copies ordinary code units and hands each break to the caller, so
 * both directions treat breaks the same way; MemoEditorText reads an editor's raw document text
 * unconverted.
 */
#include "MemoText.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace {

// Calls AOnBreak for every line break of AText and AOnChar for every other code unit; CR LF
// counts as one break.
template <typename OnChar, typename OnBreak>
void ScanLines(const QString& AText, OnChar AOnChar, OnBreak AOnBreak) {
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar unit = AText.at(i);
        if (unit == u'\r') {
            // A CR directly followed by LF skips the LF, so "a\r\nb" yields one break ("a\nb" for
            // the editor); a CR at the very end stands alone.
            if (i + 1 < AText.size() && AText.at(i + 1) == u'\n')
                ++i;
            AOnBreak();
        } else if (unit == u'\n' || unit == QChar::ParagraphSeparator ||
                   unit == QChar::LineSeparator) {
            AOnBreak();
        } else {
            AOnChar(unit);
        }
    }
}

QString WithBreaks(const QString& AText, QStringView ABreak) {
    QString result;
    result.reserve(AText.size() + AText.size() / 16);
    ScanLines(
        AText, [&result](QChar AUnit) { result += AUnit; },
        [&result, ABreak] { result += ABreak; });
    return result;
}

} // namespace

QString MemoTextForDatabase(const QString& AText) {
    return WithBreaks(AText, u"\r\n");
}

QString MemoTextForEditor(const QString& AText) {
    return WithBreaks(AText, u"\n");
}

QString MemoEditorText(const QPlainTextEdit* AMemo) {
    return AMemo->document()->toRawText();
}
