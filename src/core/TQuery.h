#pragma once

// A statement with named parameters on a database connection. Handlers make one for a
// single operation (set SQL, bind, Open or ExecSQL, read, destroyed at the end of the
// scope, also on error); the main window keeps long-lived ones for its grids and closes,
// re-binds and re-opens them. Every value is a parameter of a server-side prepared
// statement; opening reads the whole result into a compact ResultSet that the grid model
// can share.
//
// Errors raise EDatabaseError. A query must not outlive its connection's object; closing
// the connection closes the query.

#include "DatabaseConnection.h"
#include "NamedStatement.h"
#include "ResultSet.h"
#include "TField.h"
#include "TParam.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TQuery : public QObject {
    Q_OBJECT

public:
    explicit TQuery(DatabaseConnection& AConnection, QObject* AParent = nullptr);
    ~TQuery() override;

    const QString& SQL() const { return FSQL; }
    // Closes the query and replaces its parameters by those of the new text, all unbound.
    void SetSQL(const QString& ASQL);

    // The parameter, its name matched ignoring ASCII case; raises when the text has none.
    TParam& ParamByName(const QString& AName);
    const QStringList& ParamNames() const { return FStatement.Names; }

    // Runs a statement that returns rows; the first row becomes current.
    void Open();
    // Runs a statement that changes data; gives the rows it matched (an UPDATE that
    // leaves a row as it was still counts it).
    qint64 ExecSQL();
    qint64 RowsAffected() const { return FRowsAffected; }
    void Close();

    bool Active() const { return FResult != nullptr; }
    // The rows of the open query; null when closed.
    std::shared_ptr<const ResultSet> Result() const { return FResult; }

    // A cursor over the rows for handlers that read them one by one.
    bool Eof() const;
    bool IsEmpty() const;
    int RecordCount() const;
    int RecNo() const { return FRecNo; }
    void First();
    void Next();
    // The column of the current row, matched ignoring ASCII case; raises when the result
    // has no such column.
    TField FieldByName(const QString& AName) const;
    // The same, or nothing when the result has no such column.
    std::optional<TField> FindField(const QString& AName) const;

    // Run by Open once the rows are in: a direct call, not a signal. What it runs (the grid
    // showing the rows, and the row-change handler of their first row) may raise, and that
    // error must end the action that opened the query without crossing the toolkit's signal
    // code. One listener: the grid that shows the query; empty to stop listening.
    void SetAfterOpen(std::function<void()> AHandler) { FAfterOpen = std::move(AHandler); }

signals:
    // Announces a finished open, after the listener above has run, to observers that only take
    // note of it (they must not raise).
    void AfterOpen();
    void AfterClose();

private:
    friend class DatabaseConnection;

    void ConnectionDestroyed();
    void Run(const std::function<void()>& AWork);
    void AcquireStatement();
    void ExecutePrepared();
    void ReleaseStatement();

    DatabaseConnection* FConnection;
    QString FSQL;
    NamedStatement FStatement;
    std::vector<TParam> FParams;
    std::vector<std::size_t> FPlaceholderParams; // index into FParams for each "?"
    std::shared_ptr<clinic::core::PreparedStatement> FPrepared;
    std::shared_ptr<const ResultSet> FResult;
    int FRecNo = 0;
    qint64 FRowsAffected = 0;
    std::function<void()> FAfterOpen;
};
