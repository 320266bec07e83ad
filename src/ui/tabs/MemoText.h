#pragma once

// Long texts (clinical notes, sections, alerts, remarks) are stored with CR LF line breaks:
// the Windows workstations that share the practice's database write them so and expect them
// so. The editors here work with LF only, so every long text is converted on its way in and
// out of an editor.

#include <QString>

class QPlainTextEdit;

// Every line break (CR LF, a lone LF or a lone CR, and the editors' paragraph and line
// separators) as CR LF; an existing CR LF is kept as it is, never doubled.
QString MemoTextForDatabase(const QString& AText);

// Every line break (CR LF, a lone CR) as the LF that the editors use.
QString MemoTextForEditor(const QString& AText);

// A memo's text exactly as the user sees it, line breaks still the editor's own: the
// plain-text conversion would turn every no-break space into a blank, which a save must not
// write back.
QString MemoEditorText(const QPlainTextEdit* AMemo);
