/*
 * Runs a statement with named parameters through a server-side prepared statement that the query
 * keeps, and offers the fetched rows as a cursor. SetSQL parses the text once into one TParam per
 * name, plus a list that maps each placeholder to its parameter. Open and ExecSQL go through Run,
 * which gets or re-prepares the statement, binds the parameters in placeholder order and executes
 * it. Open keeps the whole result in FResult, and each TField shares it. The prepared statement
 * goes back to the connection on SetSQL and destruction, and is dropped when a step fails or the
 * connection goes away.
 */
#include "TQuery.h"

#include "BusyIndicator.h"
#include "EDatabaseError.h"
#include "ParameterBinding.h"
#include "PreparedStatement.h"
#include "ResultFetcher.h"
#include "TextRules.h"

using namespace clinic::core;

TQuery::TQuery(DatabaseConnection& AConnection, QObject* AParent)
    : QObject(AParent), FConnection(&AConnection) {
    FConnection->Register(this);
}

TQuery::~TQuery() {
    ReleaseStatement();
    if (FConnection)
        FConnection->Unregister(this);
}

void TQuery::SetSQL(const QString& ASQL) {
    // The old result and the old prepared statement belong to the old text, so both are let go
    // before the new text is parsed.
    Close();
    ReleaseStatement();
    FSQL = ASQL;
    FStatement = ParseNamedStatement(ASQL);
    FParams.clear();
    for (const QString& name : FStatement.Names)
        FParams.emplace_back(name);
    FPlaceholderParams.clear();
    // A name used twice gets one entry per use: with Names {a, b} and placeholders a, b, a,
    // FPlaceholderParams becomes {0, 1, 0}.
    for (const QString& name : FStatement.Placeholders)
        for (std::size_t i = 0; i < FParams.size(); ++i)
            if (SameTextAscii(FParams[i].Name(), name))
                FPlaceholderParams.push_back(i);
}

TParam& TQuery::ParamByName(const QString& AName) {
    for (TParam& param : FParams)
        if (SameTextAscii(param.Name(), AName))
            return param;
    throw EDatabaseError(QStringLiteral("La sentencia no tiene el parámetro \"%1\".").arg(AName));
}

void TQuery::Open() {
    Close();
    BusyScope busy;
    Run([this] {
        AcquireStatement();
        if (!FPrepared->ReturnsRows())
            throw EDatabaseError(QStringLiteral("La sentencia no devuelve filas: %1").arg(FSQL));
        ExecutePrepared();
        FResult = FetchAllRows(*FPrepared);
    });
    // Reached only when Run succeeded, so FResult holds the new rows and the cursor starts on the
    // first one.
    FRecNo = 0;
    // A copy: the listener may stop listening while it runs.
    if (const std::function<void()> afterOpen = FAfterOpen)
        afterOpen();
    emit AfterOpen();
}

qint64 TQuery::ExecSQL() {
    Close();
    BusyScope busy;
    FRowsAffected = 0;
    Run([this] {
        AcquireStatement();
        ExecutePrepared();
        // Rows a statement returns anyway are read and dropped, so the connection is free.
        if (FPrepared->ReturnsRows())
            FetchAllRows(*FPrepared);
        FRowsAffected = qint64(FPrepared->Api().stmt_affected_rows(FPrepared->Handle()));
    });
    return FRowsAffected;
}

void TQuery::Close() {
    if (!FResult)
        return;
    FResult.reset();
    FRecNo = 0;
    emit AfterClose();
}

// A statement that failed half-way may hold unread rows or sent values on the server: it is
// dropped rather than used again. A lost connection is reported to the connection.
void TQuery::Run(const std::function<void()>& AWork) {
    try {
        AWork();
    } catch (const EDatabaseError& error) {
        FPrepared.reset();
        if (FConnection)
            FConnection->NoteFailure(error.ErrorCode());
        throw;
    } catch (...) {
        FPrepared.reset();
        throw;
    }
}

void TQuery::AcquireStatement() {
    if (!FConnection || !FConnection->IsConnected())
        throw EDatabaseError(QStringLiteral("No hay conexión con la base de datos."));
    // A statement the connection no longer reports as valid is prepared again rather than run.
    if (FPrepared && !FPrepared->IsValid())
        FPrepared.reset();
    if (!FPrepared)
        FPrepared = FConnection->Prepare(FStatement);
}

void TQuery::ExecutePrepared() {
    std::vector<const TParam*> placeholders;
    placeholders.reserve(FPlaceholderParams.size());
    for (std::size_t index : FPlaceholderParams)
        placeholders.push_back(&FParams[index]);
    ExecuteWithParameters(*FPrepared, placeholders);
}

void TQuery::ReleaseStatement() {
    if (FConnection)
        FConnection->Recycle(std::move(FPrepared));
    // After a move the pointer is already empty; this reset matters when there is no connection to
    // recycle to.
    FPrepared.reset();
}

void TQuery::ConnectionDestroyed() {
    // Not recycled, since the connection is gone; with FConnection null, AcquireStatement raises
    // from now on.
    FPrepared.reset();
    FConnection = nullptr;
}

bool TQuery::Eof() const {
    // With 3 rows, RecNo goes 0, 1, 2 and Eof turns true at 3, where Next stops.
    return !FResult || FRecNo >= FResult->RowCount();
}

bool TQuery::IsEmpty() const {
    return RecordCount() == 0;
}

int TQuery::RecordCount() const {
    return FResult ? FResult->RowCount() : 0;
}

void TQuery::First() {
    FRecNo = 0;
}

void TQuery::Next() {
    if (!Eof())
        ++FRecNo;
}

std::optional<TField> TQuery::FindField(const QString& AName) const {
    if (!FResult)
        return std::nullopt;
    const int column = FResult->ColumnIndex(AName);
    if (column < 0)
        return std::nullopt;
    // Past the last row the field is given row -1 rather than an index out of range.
    return TField(FResult, Eof() ? -1 : FRecNo, column);
}

TField TQuery::FieldByName(const QString& AName) const {
    if (std::optional<TField> field = FindField(AName))
        return *field;
    // The message tells a closed query apart from a missing column.
    throw EDatabaseError(FResult
                             ? QStringLiteral("El resultado no tiene el campo \"%1\".").arg(AName)
                             : QStringLiteral("La consulta no está abierta."));
}
