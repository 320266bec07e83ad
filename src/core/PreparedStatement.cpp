/*
 * Owns one statement handle and the parameter and fetch arrays last given to the library for it.
 * Each array is replaced by the next execution's and dropped when the handle closes.
 */
#include "PreparedStatement.h"

#include "EDatabaseError.h"
#include "ParameterBinding.h"
#include "ResultFetcher.h"

namespace clinic::core {

PreparedStatement::PreparedStatement(const ClientApi& AApi, MYSQL_STMT* AHandle, QByteArray AText)
    : FApi(AApi), FHandle(AHandle), FText(std::move(AText)) {}

PreparedStatement::~PreparedStatement() {
    CloseHandle();
}

bool PreparedStatement::ReturnsRows() const {
    return FHandle && FApi.stmt_field_count(FHandle) > 0;
}

// The handle is closed before the arrays are released, so the library holds no pointer into them
// when they go. A null handle makes a second call harmless.
void PreparedStatement::CloseHandle() {
    if (FHandle)
        FApi.stmt_close(FHandle);
    FHandle = nullptr;
    FParameterBuffers.reset();
    FResultBuffers.reset();
}

ParameterBuffers&
PreparedStatement::HoldParameterBuffers(std::unique_ptr<ParameterBuffers> ABuffers) {
    FParameterBuffers = std::move(ABuffers);
    return *FParameterBuffers;
}

FetchBuffers& PreparedStatement::HoldResultBuffers(std::unique_ptr<FetchBuffers> ABuffers) {
    FResultBuffers = std::move(ABuffers);
    return *FResultBuffers;
}

// Reads the message and the error number from the handle before throwing, while they still
// describe the failed call.
void RaiseStatementError(const ClientApi& AApi, MYSQL_STMT* AHandle) {
    throw EDatabaseError(QString::fromUtf8(AApi.stmt_error(AHandle)), AApi.stmt_errno(AHandle));
}

} // namespace clinic::core
