#pragma once

// One named parameter of a statement and the value bound to it. A parameter starts without
// a value; executing a statement with such a parameter is an error, never a silent NULL.
// Nothing here binds SQL NULL.

#include <QByteArray>
#include <QString>

enum class ParamKind {
    Unbound,
    Integer, // 32-bit signed
    Text,    // Unicode text, sent as UTF-8
    Memo,    // long Unicode text, sent in pieces
    Blob,    // bytes, sent in pieces without any conversion
};

class TParam {
public:
    explicit TParam(QString AName) : FName(std::move(AName)) {}

    const QString& Name() const { return FName; }
    ParamKind Kind() const { return FKind; }
    bool IsBound() const { return FKind != ParamKind::Unbound; }

    void SetInteger(qint32 AValue);
    void SetText(const QString& AValue);
    void SetMemo(const QString& AValue);
    void SetBlob(const QByteArray& AValue);

    qint32 AsInteger() const { return FInteger; }
    // The UTF-8 text or the blob's bytes.
    const QByteArray& Bytes() const { return FBytes; }

private:
    QString FName;
    ParamKind FKind = ParamKind::Unbound;
    qint32 FInteger = 0;
    QByteArray FBytes;
};
