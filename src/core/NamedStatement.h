#pragma once

// A statement text with named parameters (":hist", ":lf") rewritten for a server-side
// prepared statement: every parameter becomes a "?" placeholder and the names are listed in
// placeholder order. Quoted literals, quoted identifiers and comments are copied unchanged,
// so a colon inside them (the agenda's "CONCAT(HORAINI, ':', MININI)") is no parameter.

#include <QString>
#include <QStringList>

struct NamedStatement {
    QString Text;             // the statement with "?" in place of each parameter
    QStringList Placeholders; // the parameter name of each "?", in order, as written
    QStringList Names;        // each name once, in order of first occurrence

    bool operator==(const NamedStatement&) const = default;
};

// Names are letters, digits and underscores after a single colon; "::" and a colon before
// any other character stay as they are. Names match ignoring the case of ASCII letters.
NamedStatement ParseNamedStatement(const QString& ASql);
