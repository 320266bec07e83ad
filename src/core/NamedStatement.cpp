#include "NamedStatement.h"

#include "TextRules.h"

namespace {

bool IsNameChar(QChar AChar) {
    const char16_t c = AChar.unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

// Index just past a literal or quoted identifier that opens at AStart. A doubled quote
// stays inside; a backslash escapes the next character in string literals only, as the
// server reads them by default.
qsizetype SkipQuoted(const QString& ASql, qsizetype AStart) {
    const QChar quote = ASql[AStart];
    const bool backslashEscapes = quote != u'`';
    qsizetype i = AStart + 1;
    while (i < ASql.size()) {
        const QChar c = ASql[i];
        if (backslashEscapes && c == u'\\') {
            i += 2;
        } else if (c == quote) {
            if (i + 1 < ASql.size() && ASql[i + 1] == quote)
                i += 2;
            else
                return i + 1;
        } else {
            ++i;
        }
    }
    return ASql.size();
}

qsizetype SkipToLineEnd(const QString& ASql, qsizetype AStart) {
    const qsizetype end = ASql.indexOf(u'\n', AStart);
    return end < 0 ? ASql.size() : end;
}

qsizetype SkipBlockComment(const QString& ASql, qsizetype AStart) {
    const qsizetype end = ASql.indexOf(QStringLiteral("*/"), AStart + 2);
    return end < 0 ? ASql.size() : end + 2;
}

// "--" opens a comment only when a blank or control character follows, as in MySQL.
bool IsDashComment(const QString& ASql, qsizetype AIndex) {
    return ASql[AIndex] == u'-' && AIndex + 1 < ASql.size() && ASql[AIndex + 1] == u'-' &&
           (AIndex + 2 == ASql.size() || ASql[AIndex + 2].unicode() <= 0x20);
}

// Index past a part of the text that can hold no parameter, or AIndex when none opens here.
qsizetype SkipInert(const QString& ASql, qsizetype AIndex) {
    const QChar c = ASql[AIndex];
    if (c == u'\'' || c == u'"' || c == u'`')
        return SkipQuoted(ASql, AIndex);
    if (c == u'#' || IsDashComment(ASql, AIndex))
        return SkipToLineEnd(ASql, AIndex);
    if (c == u'/' && AIndex + 1 < ASql.size() && ASql[AIndex + 1] == u'*')
        return SkipBlockComment(ASql, AIndex);
    return AIndex;
}

void AddName(NamedStatement& AStatement, const QString& AName) {
    AStatement.Placeholders << AName;
    for (const QString& known : AStatement.Names)
        if (SameTextAscii(known, AName))
            return;
    AStatement.Names << AName;
}

} // namespace

NamedStatement ParseNamedStatement(const QString& ASql) {
    NamedStatement result;
    result.Text.reserve(ASql.size());
    qsizetype i = 0;
    while (i < ASql.size()) {
        if (const qsizetype past = SkipInert(ASql, i); past != i) {
            result.Text += QStringView(ASql).sliced(i, past - i);
            i = past;
        } else if (ASql[i] == u':' && i + 1 < ASql.size() && ASql[i + 1] == u':') {
            result.Text += QStringLiteral("::");
            i += 2;
        } else if (ASql[i] == u':' && i + 1 < ASql.size() && IsNameChar(ASql[i + 1])) {
            qsizetype end = i + 1;
            while (end < ASql.size() && IsNameChar(ASql[end]))
                ++end;
            AddName(result, ASql.sliced(i + 1, end - i - 1));
            result.Text += u'?';
            i = end;
        } else {
            result.Text += ASql[i];
            ++i;
        }
    }
    return result;
}
