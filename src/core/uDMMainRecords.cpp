#include "uDMMain.h"

#include "KeyCollision.h"

#include <QRandomGenerator>
#include <QThread>

namespace {

const QString AuditInsertSql = QStringLiteral(
    "INSERT INTO gl_tabla (FECHA, IP, IP4, USUARIO, ACCION, PC, COMENTARIO) VALUES (NOW(), 0, "
    ":ip4, :usu, :acc, :pc, :com)");

constexpr qsizetype AuditIp4Limit = 20;
constexpr qsizetype AuditPcLimit = 30;
constexpr qsizetype AuditCommentLimit = 512;

// Workstations that collided once would meet again at once if they tried again together:
// each waits a random while, longer after every collision.
void PauseBeforeTry(int AAttempt) {
    constexpr int StepMilliseconds = 15;
    QThread::msleep(1 + QRandomGenerator::global()->bounded(StepMilliseconds * AAttempt));
}

} // namespace

// The audit never disturbs the action it records: every error is swallowed, and a closed
// connection means no row, with nothing queued for later. The one exception is a lost
// conflict: on a cluster two nodes can give out the same audit key while a node leaves or
// joins (each node's share of the auto-increment values is dealt anew), and the loser's row,
// rolled back whole, goes in at the next try.
void TdmMain::RegistrarAuditoria(qint32 AAccion, const QString& AComentario) {
    for (int attempt = 1; attempt <= NewKeyAttempts; ++attempt) {
        try {
            InsertAuditRow(AAccion, AComentario);
            return;
        } catch (const EDatabaseError& error) {
            if (!IsConflictLost(error))
                return;
        } catch (...) {
            return;
        }
    }
}

void TdmMain::InsertAuditRow(qint32 AAccion, const QString& AComentario) {
    if (!FDConn.IsConnected())
        return;
    TQuery query(FDConn);
    query.SetSQL(AuditInsertSql);
    SetParamString(query.ParamByName(QStringLiteral("ip4")), CutUtf16(FLocalIP4, AuditIp4Limit));
    query.ParamByName(QStringLiteral("usu")).SetInteger(FCurrentDoctorID);
    query.ParamByName(QStringLiteral("acc")).SetInteger(AAccion);
    SetParamString(query.ParamByName(QStringLiteral("pc")), CutUtf16(FLocalPCName, AuditPcLimit));
    SetParamString(query.ParamByName(QStringLiteral("com")),
                   CutUtf16(AComentario, AuditCommentLimit));
    query.ExecSQL();
}

// A search box left blank must bind '' (never NULL) so that ":f = ''" switches the filter off.
void TdmMain::SetParamString(TParam& AParam, const QString& AValue) {
    AParam.SetText(TrimControl(AValue).isEmpty() ? QString() : AValue);
}

void TdmMain::SetParamMemo(TParam& AParam, const QString& AValue) {
    AParam.SetMemo(AValue);
}

// The only statement built from names: both are constants of the calling code.
qint32 TdmMain::GetNextId(const QString& ATableName, const QString& AKeyField) {
    if (!FDConn.IsConnected())
        return 1;
    TQuery query(FDConn);
    query.SetSQL(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 AS next_id FROM %2")
                     .arg(AKeyField, ATableName));
    query.Open();
    return query.Eof() ? 1 : query.FieldByName(QStringLiteral("next_id")).AsInteger();
}

qint32 TdmMain::InsertWithNextId(const QString& ATableName, const QString& AKeyField,
                                 const std::function<void(qint32 AKey)>& AInsert,
                                 qint32 AFirstKey) {
    qint32 key = AFirstKey > 0 ? AFirstKey : GetNextId(ATableName, AKeyField);
    for (int attempt = 1;; ++attempt) {
        try {
            AInsert(key);
            return key;
        } catch (const EDatabaseError& error) {
            if (attempt >= NewKeyAttempts || !IsKeyCollision(FDConn, error, ATableName, AKeyField))
                throw;
        }
        ++FKeyCollisionRetries;
        PauseBeforeTry(attempt);
        key = GetNextId(ATableName, AKeyField);
    }
}
