#pragma once

// A server-side prepared statement on one connection. The connection keeps the statements
// that are not in use for the next query with the same text, and closes every one of them,
// in use or not, when it closes; a closed statement is no longer valid and is prepared
// again on the next use. Internal to clinic_core.

#include "ClientApi.h"

#include <QByteArray>

#include <memory>

namespace clinic::core {

class ParameterBuffers;
class FetchBuffers;

class PreparedStatement {
public:
    PreparedStatement(const ClientApi& AApi, MYSQL_STMT* AHandle, QByteArray AText);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    bool IsValid() const { return FHandle != nullptr; }
    MYSQL_STMT* Handle() const { return FHandle; }
    const ClientApi& Api() const { return FApi; }
    const QByteArray& Text() const { return FText; }
    bool ReturnsRows() const;

    void CloseHandle();

    // The arrays the client library was last given for parameters and results; each is
    // kept until it is replaced by the next execution's, or the statement closes.
    ParameterBuffers& HoldParameterBuffers(std::unique_ptr<ParameterBuffers> ABuffers);
    FetchBuffers& HoldResultBuffers(std::unique_ptr<FetchBuffers> ABuffers);

private:
    const ClientApi& FApi;
    MYSQL_STMT* FHandle;
    QByteArray FText;
    std::unique_ptr<ParameterBuffers> FParameterBuffers;
    std::unique_ptr<FetchBuffers> FResultBuffers;
};

// Raises the statement's last error as EDatabaseError with the client library's text.
[[noreturn]] void RaiseStatementError(const ClientApi& AApi, MYSQL_STMT* AHandle);

} // namespace clinic::core
