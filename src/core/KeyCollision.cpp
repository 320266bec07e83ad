/*
 * Decides whether a failed INSERT of a new key lost a race to another writer. A deadlock counts at
 * once. A duplicate-key error counts only when the index named at the end of the server's message
 * is a unique index containing the key column. That is checked with a bound-parameter query
 * against information_schema on the same connection, whose errors propagate.
 */
#include "KeyCollision.h"

#include "TQuery.h"
#include "TextRules.h"

#include <QRegularExpression>

#include <mysqld_error.h>

namespace {

// Bound values only: the table, the index and the column are compared, never formatted in.
const QString KeyIndexSql = QStringLiteral(
    "SELECT COUNT(*) AS n FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
    "AND TABLE_NAME = :tabla AND INDEX_NAME = :indice AND COLUMN_NAME = :columna AND "
    "NON_UNIQUE = 0");

bool IsUniqueIndexOfColumn(DatabaseConnection& AConnection, const QString& ATableName,
                           const QString& AIndexName, const QString& AKeyField) {
    TQuery query(AConnection);
    query.SetSQL(KeyIndexSql);
    query.ParamByName(QStringLiteral("tabla")).SetText(ATableName);
    query.ParamByName(QStringLiteral("indice")).SetText(AIndexName);
    query.ParamByName(QStringLiteral("columna")).SetText(AKeyField);
    query.Open();
    // Any row counted with NON_UNIQUE = 0 means the named index is unique and contains the column.
    return !query.Eof() && query.FieldByName(QStringLiteral("n")).AsInteger() > 0;
}

} // namespace

std::optional<QString> DuplicateKeyIndexName(const QString& AMessage, const QString& ATableName) {
    // Example: "Duplicate entry '7' for key 'pacientes.PRIMARY'" with table "pacientes" captures
    // "pacientes.PRIMARY". The 10-character prefix "pacientes." matches under SameTextAscii and is
    // removed, leaving "PRIMARY".
    static const QRegularExpression lastQuoted(QStringLiteral("'([^']+)'\\s*$"));
    const QRegularExpressionMatch match = lastQuoted.match(AMessage);
    if (!match.hasMatch())
        return std::nullopt;
    QString index = match.captured(1);
    const QString tablePrefix = ATableName + u'.';
    // The strict size test strips the prefix only when something remains after it.
    if (index.size() > tablePrefix.size() &&
        SameTextAscii(index.left(tablePrefix.size()), tablePrefix))
        index.remove(0, tablePrefix.size());
    return index;
}

bool IsConflictLost(const EDatabaseError& AError) {
    return AError.ErrorCode() == ER_LOCK_DEADLOCK;
}

bool IsKeyCollision(DatabaseConnection& AConnection, const EDatabaseError& AError,
                    const QString& ATableName, const QString& AKeyField) {
    if (IsConflictLost(AError))
        return true;
    switch (AError.ErrorCode()) {
    case ER_DUP_ENTRY: {
        const std::optional<QString> index = DuplicateKeyIndexName(AError.Message(), ATableName);
        return index && IsUniqueIndexOfColumn(AConnection, ATableName, *index, AKeyField);
    }
    default:
        return false;
    }
}
