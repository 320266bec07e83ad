/*
 * Binds a statement's parameters into the client library's arrays and runs it.
 * ExecuteWithParameters builds a ParameterBuffers from the placeholder list and hands it to the
 * PreparedStatement to own. It then binds the arrays, streams each long value with
 * stmt_send_long_data, and only then calls stmt_execute, because long data is sent between binding
 * and executing. Integers are copied into FIntegers, inline bytes are shared in FValues, and
 * piece-sent values are only pointed to through FLong.
 */
#include "ParameterBinding.h"

#include "EDatabaseError.h"
#include "PreparedStatement.h"
#include "TParam.h"

#include <algorithm>

namespace clinic::core {

namespace {

// Well below any server's max_allowed_packet, large enough to keep the pieces few.
constexpr qsizetype LongDataPiece = 1024 * 1024;

// Only a memo or blob with at least one byte goes in pieces; an empty one travels inline with
// length 0.
bool SendsInPieces(const TParam& AParam) {
    return (AParam.Kind() == ParamKind::Memo || AParam.Kind() == ParamKind::Blob) &&
           !AParam.Bytes().isEmpty();
}

// Thrown from inside the ParameterBuffers constructor, so the partly filled arrays are discarded
// before anything is bound.
void RequireValue(const TParam& AParam) {
    if (!AParam.IsBound())
        throw EDatabaseError(
            QStringLiteral("El parámetro \"%1\" no tiene valor asignado.").arg(AParam.Name()));
}

// Integer binds as 32-bit LONG to match the qint32 stored in FIntegers; memos, texts and every
// other kind bind as STRING.
enum_field_types BufferTypeOf(const TParam& AParam) {
    switch (AParam.Kind()) {
    case ParamKind::Integer:
        return MYSQL_TYPE_LONG;
    case ParamKind::Blob:
        // The server takes a blob placeholder's bytes as binary: no character set
        // conversion, every byte value kept.
        return MYSQL_TYPE_BLOB;
    default:
        return MYSQL_TYPE_STRING;
    }
}

// Slices the value into LongDataPiece steps, all for the same placeholder index; a 2.5 MiB blob
// goes as 1 MiB, 1 MiB and 0.5 MiB. The first failing piece raises the statement's error.
void SendPieces(const ClientApi& AApi, MYSQL_STMT* AHandle, unsigned int AIndex,
                const QByteArray& ABytes) {
    for (qsizetype offset = 0; offset < ABytes.size(); offset += LongDataPiece) {
        const qsizetype size = std::min(LongDataPiece, ABytes.size() - offset);
        if (AApi.stmt_send_long_data(AHandle, AIndex, ABytes.constData() + offset,
                                     static_cast<unsigned long>(size)) != 0)
            RaiseStatementError(AApi, AHandle);
    }
}

} // namespace

// Every vector is sized once and never resized, so the addresses stored in each bind stay valid.
// Bind entries start value-initialized, so fields not set here stay zero.
ParameterBuffers::ParameterBuffers(const std::vector<const TParam*>& APlaceholders)
    : FBinds(APlaceholders.size()), FLengths(APlaceholders.size()), FIntegers(APlaceholders.size()),
      FValues(APlaceholders.size()), FLong(APlaceholders.size()) {
    for (std::size_t i = 0; i < APlaceholders.size(); ++i) {
        const TParam& param = *APlaceholders[i];
        RequireValue(param);
        MYSQL_BIND& bind = FBinds[i];
        bind.buffer_type = BufferTypeOf(param);
        if (param.Kind() == ParamKind::Integer) {
            FIntegers[i] = param.AsInteger();
            bind.buffer = &FIntegers[i];
            continue;
        }
        if (SendsInPieces(param))
            // None of its bytes travel in the execute packet; the buffer stays empty.
            FLong[i] = &param.Bytes();
        else
            FValues[i] = param.Bytes();
        // For a piece-sent value FValues[i] is still empty, so its length and buffer_length are 0
        // and the bind carries no bytes.
        FLengths[i] = static_cast<unsigned long>(FValues[i].size());
        bind.buffer = const_cast<char*>(FValues[i].constData());
        bind.buffer_length = FLengths[i];
        bind.length = &FLengths[i];
    }
}

const QByteArray* ParameterBuffers::LongValue(std::size_t AIndex) const {
    return FLong[AIndex];
}

void ExecuteWithParameters(PreparedStatement& AStatement,
                           const std::vector<const TParam*>& APlaceholders) {
    const ClientApi& api = AStatement.Api();
    MYSQL_STMT* handle = AStatement.Handle();
    // Handing the buffers over first frees the previous execution's arrays and keeps these alive
    // while the library may still read them.
    ParameterBuffers& buffers =
        AStatement.HoldParameterBuffers(std::make_unique<ParameterBuffers>(APlaceholders));
    if (!buffers.IsEmpty()) {
        if (api.stmt_bind_param(handle, buffers.Binds()) != 0)
            RaiseStatementError(api, handle);
        for (std::size_t i = 0; i < buffers.Count(); ++i)
            if (const QByteArray* value = buffers.LongValue(i))
                SendPieces(api, handle, unsigned(i), *value);
    }
    if (api.stmt_execute(handle) != 0)
        RaiseStatementError(api, handle);
}

} // namespace clinic::core
