/*
 * Each setter replaces the kind and resets the value slot it does not use, so an earlier value of
 * another kind never lingers behind the new one.
 */
#include "TParam.h"

void TParam::SetInteger(qint32 AValue) {
    FKind = ParamKind::Integer;
    FInteger = AValue;
    FBytes.clear();
}

void TParam::SetText(const QString& AValue) {
    FKind = ParamKind::Text;
    FInteger = 0;
    FBytes = AValue.toUtf8();
}

void TParam::SetMemo(const QString& AValue) {
    FKind = ParamKind::Memo;
    FInteger = 0;
    FBytes = AValue.toUtf8();
}

void TParam::SetBlob(const QByteArray& AValue) {
    FKind = ParamKind::Blob;
    FInteger = 0;
    FBytes = AValue;
}
