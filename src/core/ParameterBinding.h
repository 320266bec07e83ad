#pragma once

// Hands the values of a statement's parameters to the prepared statement, one binding per
// placeholder. Integers and short texts travel in the execute packet; long texts and blobs
// are sent ahead in pieces, so no value is ever spliced into the statement text. Internal
// to clinic_core.

#include "ClientApi.h"

#include <QByteArray>

#include <vector>

class TParam;

namespace clinic::core {

class PreparedStatement;

// The arrays the client library reads parameter values from. The prepared statement keeps
// them until its next execution, so the library never holds a pointer into freed memory.
// Values sent in pieces are not kept: they are read from the parameters while the statement
// executes, and a statement waiting for its next use must not hold a large document.
class ParameterBuffers {
public:
    // Raises EDatabaseError for a parameter without a value.
    explicit ParameterBuffers(const std::vector<const TParam*>& APlaceholders);
    ParameterBuffers(const ParameterBuffers&) = delete;
    ParameterBuffers& operator=(const ParameterBuffers&) = delete;

    bool IsEmpty() const { return FBinds.empty(); }
    MYSQL_BIND* Binds() { return FBinds.data(); }
    std::size_t Count() const { return FBinds.size(); }
    // The value to send in pieces before executing, or nothing for one that travels inline.
    // It is the parameter's own, valid as long as the parameter.
    const QByteArray* LongValue(std::size_t AIndex) const;

private:
    std::vector<MYSQL_BIND> FBinds;
    std::vector<unsigned long> FLengths;
    std::vector<qint32> FIntegers;
    std::vector<QByteArray> FValues; // shares the parameters' bytes, copies nothing
    std::vector<const QByteArray*> FLong;
};

// Binds the parameter of each "?" (APlaceholders, in order) and executes the statement.
// Raises EDatabaseError for a parameter without a value and for any error of the client
// library or the server.
void ExecuteWithParameters(PreparedStatement& AStatement,
                           const std::vector<const TParam*>& APlaceholders);

} // namespace clinic::core
