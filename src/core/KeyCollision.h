#pragma once

// Whether an INSERT of a newly allocated key failed because another workstation stored the
// same key first. On one server that is the duplicate-key error on an index of the key
// column; on a cluster whose nodes all take writes, the node that loses the race may report
// the conflict as a deadlock instead (the other node's row won certification).

#include "DatabaseConnection.h"
#include "EDatabaseError.h"

#include <QString>

#include <optional>

// The index that a duplicate-key message names: its last quoted word, in every language the
// server speaks ("… for key 'PRIMARY'", "… para la clave 'PRIMARY'"), without the
// "table." that some servers put before it. Nothing when the message names none.
std::optional<QString> DuplicateKeyIndexName(const QString& AMessage, const QString& ATableName);

// True when the server rolled the statement back as the loser of a conflict: a deadlock, or,
// on a cluster, a write that lost certification to another node's. Nothing of it was written,
// and it may simply run again.
bool IsConflictLost(const EDatabaseError& AError);

// True for a lost conflict, and for a duplicate on a unique index that holds AKeyField (asked of
// the server's catalogue): a new key of "maximum plus one" can meet a duplicate there only
// when that key is taken. False for anything else. When the catalogue cannot be read (the
// server went away meanwhile) its error is raised: it says more than the duplicate.
bool IsKeyCollision(DatabaseConnection& AConnection, const EDatabaseError& AError,
                    const QString& ATableName, const QString& AKeyField);
