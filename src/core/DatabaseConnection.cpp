#include "DatabaseConnection.h"

#include "BusyIndicator.h"
#include "ClientApi.h"
#include "ClientLibrary.h"
#include "EDatabaseError.h"
#include "NamedStatement.h"
#include "PreparedStatement.h"
#include "TQuery.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <algorithm>

using namespace clinic::core;

namespace {

constexpr unsigned int ConnectTimeoutSeconds = 5;
// Enough for every statement text the program uses, so repeated statements (the audit
// insert, the key queries, the lists) skip the prepare round trip.
constexpr std::size_t IdleStatementLimit = 32;

// Errors after which the session no longer exists on the server.
bool MeansConnectionLost(unsigned int AErrorCode) {
    switch (AErrorCode) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case ER_CONNECTION_KILLED:
    case ER_SERVER_SHUTDOWN:
        return true;
    default:
        return false;
    }
}

// Only options whose numbers every vendor's client library shares are set here.
void SetConnectOptions(const ClientApi& AApi, MYSQL* AHandle) {
    const unsigned int timeout = ConnectTimeoutSeconds;
    const unsigned int protocol = MYSQL_PROTOCOL_TCP;
    const unsigned int localInfile = 0;
    AApi.options(AHandle, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    AApi.options(AHandle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // The port in the configuration is meant, also for "localhost".
    AApi.options(AHandle, MYSQL_OPT_PROTOCOL, &protocol);
    // The program never loads local files; a server must not be able to ask for one.
    AApi.options(AHandle, MYSQL_OPT_LOCAL_INFILE, &localInfile);
}

// An empty text means "not given" to the client library.
const char* OrNull(const QByteArray& AText) {
    return AText.isEmpty() ? nullptr : AText.constData();
}

void RequireValidPort(qint32 APort) {
    if (APort < 0 || APort > 65535)
        throw EDatabaseError(QStringLiteral("Puerto no válido: %1").arg(APort));
}

} // namespace

DatabaseConnection::DatabaseConnection() = default;

DatabaseConnection::~DatabaseConnection() {
    Close();
    for (TQuery* query : std::vector<TQuery*>(FQueries))
        query->ConnectionDestroyed();
}

void DatabaseConnection::Open(const ConnectionParams& AParams) {
    Close();
    BusyScope busy;
    RequireValidPort(AParams.Port);
    std::shared_ptr<const ClientLibrary> library = ClientLibrary::Load(AParams.LibraryPath);
    const ClientApi& api = library->Api();
    MYSQL* handle = api.init(nullptr);
    if (!handle)
        throw EDatabaseError(QStringLiteral("No hay memoria para abrir una conexión."));
    SetConnectOptions(api, handle);
    const QByteArray host = AParams.Host.toUtf8();
    const QByteArray user = AParams.UserName.toUtf8();
    const QByteArray password = AParams.Password.toUtf8();
    const QByteArray database = AParams.Database.toUtf8();
    if (!api.real_connect(handle, OrNull(host), OrNull(user), OrNull(password), OrNull(database),
                          unsigned(AParams.Port), nullptr, CLIENT_FOUND_ROWS)) {
        const EDatabaseError error(QString::fromUtf8(api.error(handle)), api.errnum(handle));
        api.close(handle);
        throw error;
    }
    FLibrary = std::move(library);
    FHandle = handle;
    try {
        AskForCausalReadsOnCluster();
    } catch (...) {
        Close();
        throw;
    }
}

// Every node of a Galera cluster takes writes, and applies the other nodes' writes a moment
// after they committed. A session that read before that moment would compute "the largest
// key plus one" without a row already stored elsewhere, or re-run a list without the save
// it follows. With wsrep_sync_wait 3 the node first waits until it has applied every write
// the cluster committed before the read (or the UPDATE) began. A server that is no cluster
// node, or no MariaDB, has no such variable set: nothing is asked of it.
void DatabaseConnection::AskForCausalReadsOnCluster() {
    FClusterNode = false;
    TQuery query(*this);
    query.SetSQL(QStringLiteral("SHOW VARIABLES LIKE 'wsrep_on'"));
    query.Open();
    const bool clusterNode =
        !query.Eof() && query.FieldByName(QStringLiteral("Value")).AsString() == u"ON";
    query.Close();
    if (!clusterNode)
        return;
    query.SetSQL(QStringLiteral("SET SESSION wsrep_sync_wait = 3"));
    query.ExecSQL();
    FClusterNode = true;
}

void DatabaseConnection::Close() {
    // A handler of AfterClose may destroy other queries; only those still here are closed.
    for (TQuery* query : std::vector<TQuery*>(FQueries))
        if (std::find(FQueries.begin(), FQueries.end(), query) != FQueries.end())
            query->Close();
    ReleaseServerState();
}

QString DatabaseConnection::ClientLibraryPath() const {
    return FLibrary && FHandle ? FLibrary->Path() : QString();
}

void DatabaseConnection::ReleaseServerState() {
    FIdle.clear();
    for (const std::weak_ptr<PreparedStatement>& weak : FPrepared)
        if (std::shared_ptr<PreparedStatement> statement = weak.lock())
            statement->CloseHandle();
    FPrepared.clear();
    if (FHandle)
        FLibrary->Api().close(FHandle);
    FHandle = nullptr;
    FLibrary.reset();
}

std::shared_ptr<PreparedStatement> DatabaseConnection::Prepare(const NamedStatement& AStatement) {
    if (!FHandle)
        throw EDatabaseError(QStringLiteral("No hay conexión con la base de datos."));
    const QByteArray text = AStatement.Text.toUtf8();
    const auto idle = std::find_if(FIdle.begin(), FIdle.end(), [&](const auto& candidate) {
        return candidate->Text() == text;
    });
    if (idle != FIdle.end()) {
        std::shared_ptr<PreparedStatement> statement = std::move(*idle);
        FIdle.erase(idle);
        return statement;
    }
    const ClientApi& api = FLibrary->Api();
    MYSQL_STMT* handle = api.stmt_init(FHandle);
    if (!handle)
        throw EDatabaseError(QString::fromUtf8(api.error(FHandle)), api.errnum(FHandle));
    auto statement = std::make_shared<PreparedStatement>(api, handle, text);
    if (api.stmt_prepare(handle, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        RaiseStatementError(api, handle);
    // A "?" written into the text would take no named value.
    if (api.stmt_param_count(handle) != unsigned(AStatement.Placeholders.size()))
        throw EDatabaseError(
            QStringLiteral("La sentencia tiene %1 marcadores de parámetro pero %2 parámetros "
                           "con nombre.")
                .arg(api.stmt_param_count(handle))
                .arg(AStatement.Placeholders.size()));
    std::erase_if(FPrepared, [](const auto& weak) { return weak.expired(); });
    FPrepared.push_back(statement);
    return statement;
}

void DatabaseConnection::Recycle(std::shared_ptr<PreparedStatement> AStatement) {
    if (!AStatement || !AStatement->IsValid() || !FHandle)
        return;
    FIdle.push_back(std::move(AStatement));
    if (FIdle.size() > IdleStatementLimit)
        FIdle.pop_front();
}

void DatabaseConnection::NoteFailure(unsigned int AErrorCode) {
    // The queries keep the rows they already read; only the server side is gone.
    if (MeansConnectionLost(AErrorCode))
        ReleaseServerState();
}

void DatabaseConnection::Register(TQuery* AQuery) {
    FQueries.push_back(AQuery);
}

void DatabaseConnection::Unregister(TQuery* AQuery) {
    std::erase(FQueries, AQuery);
}
