/*
 * Loads a MySQL client shared library once per configured path and fills a ClientApi table of
 * function pointers from it. Load first looks in a process-wide map keyed by the path string. On a
 * miss, an empty path walks DefaultNames in order and any other path opens just that file; both go
 * through MakeLibrary. MakeLibrary resolves every function, raising EDatabaseError that names the
 * first one missing, and then starts the library with server_init. Only a library that got through
 * all of this is stored, because every failure throws before the map is written.
 */
#include "ClientLibrary.h"

#include "ClientApi.h"
#include "EDatabaseError.h"
#include "SharedLibrary.h"

#include <cstring>
#include <map>

namespace clinic::core {

namespace {

// Function pointers and data pointers are converted through their bytes: the loader hands
// out the address of a function as a data pointer.
template <typename TFunction>
bool ResolveInto(const SharedLibrary& ALibrary, const char* AName, TFunction& ATarget,
                 QString& AError) {
    // The copy below moves exactly the pointer's bytes, so on a platform where function and data
    // pointers differ in size this fails at compile time instead of truncating.
    static_assert(sizeof(TFunction) == sizeof(void*));
    // AError is passed on so the loader's own reason can appear in brackets in the raised message.
    void* address = ALibrary.Resolve(AName, AError);
    if (!address)
        return false;
    std::memcpy(&ATarget, &address, sizeof(address));
    return true;
}

// Expands inside ResolveApi and uses its locals ALibrary, APath, api and error. The first symbol
// that cannot be found throws, and the partly filled api is then freed by its unique_ptr.
#define CLINIC_RESOLVE(name, field)                                                                \
    if (!ResolveInto(ALibrary, name, api->field, error))                                           \
        RaiseMissingFunction(APath, name, error);

[[noreturn]] void RaiseMissingFunction(const QString& APath, const char* AName,
                                       const QString& AReason) {
    throw EDatabaseError(
        QStringLiteral("\"%1\" no es una biblioteca cliente de MySQL válida: falta la función "
                       "%2 (%3)")
            .arg(APath, QString::fromLatin1(AName), AReason));
}

// Symbols are resolved in ClientApi's field order. For example, a library lacking
// mysql_stmt_fetch_column fails after 20 successful lookups, and the message names that function.
std::unique_ptr<ClientApi> ResolveApi(const SharedLibrary& ALibrary, const QString& APath) {
    auto api = std::make_unique<ClientApi>();
    QString error;
    CLINIC_RESOLVE("mysql_server_init", server_init)
    CLINIC_RESOLVE("mysql_init", init)
    CLINIC_RESOLVE("mysql_options", options)
    CLINIC_RESOLVE("mysql_real_connect", real_connect)
    CLINIC_RESOLVE("mysql_close", close)
    CLINIC_RESOLVE("mysql_error", error)
    CLINIC_RESOLVE("mysql_errno", errnum)
    CLINIC_RESOLVE("mysql_num_fields", num_fields)
    CLINIC_RESOLVE("mysql_fetch_field_direct", fetch_field_direct)
    CLINIC_RESOLVE("mysql_free_result", free_result)
    CLINIC_RESOLVE("mysql_stmt_init", stmt_init)
    CLINIC_RESOLVE("mysql_stmt_prepare", stmt_prepare)
    CLINIC_RESOLVE("mysql_stmt_param_count", stmt_param_count)
    CLINIC_RESOLVE("mysql_stmt_field_count", stmt_field_count)
    CLINIC_RESOLVE("mysql_stmt_bind_param", stmt_bind_param)
    CLINIC_RESOLVE("mysql_stmt_send_long_data", stmt_send_long_data)
    CLINIC_RESOLVE("mysql_stmt_execute", stmt_execute)
    CLINIC_RESOLVE("mysql_stmt_result_metadata", stmt_result_metadata)
    CLINIC_RESOLVE("mysql_stmt_bind_result", stmt_bind_result)
    CLINIC_RESOLVE("mysql_stmt_fetch", stmt_fetch)
    CLINIC_RESOLVE("mysql_stmt_fetch_column", stmt_fetch_column)
    CLINIC_RESOLVE("mysql_stmt_free_result", stmt_free_result)
    CLINIC_RESOLVE("mysql_stmt_affected_rows", stmt_affected_rows)
    CLINIC_RESOLVE("mysql_stmt_error", stmt_error)
    CLINIC_RESOLVE("mysql_stmt_errno", stmt_errno)
    CLINIC_RESOLVE("mysql_stmt_close", stmt_close)
    return api;
}

#undef CLINIC_RESOLVE

std::shared_ptr<const ClientLibrary> MakeLibrary(const SharedLibrary& ALibrary,
                                                 const QString& APath) {
    // A non-zero return from server_init means the start failed. The new object is dropped, and
    // Load's map never sees it.
    auto library = std::make_shared<ClientLibrary>(APath, ResolveApi(ALibrary, APath));
    // Initialised once here, before any thread could race on the library's own lazy start.
    if (library->Api().server_init(0, nullptr, nullptr) != 0)
        throw EDatabaseError(
            QStringLiteral("No se pudo inicializar la biblioteca cliente de MySQL \"%1\".")
                .arg(APath));
    return library;
}

// A file that cannot be opened is reported with the loader's text. A file that opens but lacks a
// function is reported by MakeLibrary instead.
std::shared_ptr<const ClientLibrary> LoadFromPath(const QString& APath) {
    QString error;
    const std::optional<SharedLibrary> library = SharedLibrary::Open(APath, error);
    if (!library)
        throw EDatabaseError(
            QStringLiteral("No se pudo cargar la biblioteca cliente de MySQL \"%1\": %2")
                .arg(APath, error));
    return MakeLibrary(*library, APath);
}

// Only opening decides between candidates. If the first name opens but lacks a function or fails
// server_init, MakeLibrary throws and the later names are not tried. The reasons are joined with
// "; " in the order the names were tried.
std::shared_ptr<const ClientLibrary> LoadFromDefaultSearch() {
    QStringList reasons;
    for (const QString& name : ClientLibrary::DefaultNames()) {
        QString error;
        if (const std::optional<SharedLibrary> library = SharedLibrary::Open(name, error))
            return MakeLibrary(*library, name);
        reasons << error;
    }
    throw EDatabaseError(
        QStringLiteral("No se encontró ninguna biblioteca cliente de MySQL (%1): %2")
            .arg(ClientLibrary::DefaultNames().join(QStringLiteral(", ")),
                 reasons.join(QStringLiteral("; "))));
}

} // namespace

QStringList ClientLibrary::DefaultNames() {
    return {QStringLiteral("libmariadb.so.3"), QStringLiteral("libmysqlclient.so.21")};
}

ClientLibrary::ClientLibrary(QString APath, std::unique_ptr<ClientApi> AApi)
    : FPath(std::move(APath)), FApi(std::move(AApi)) {}

ClientLibrary::~ClientLibrary() = default;

std::shared_ptr<const ClientLibrary> ClientLibrary::Load(const QString& APath) {
    // Only libraries that loaded are remembered: a file that fails now may be replaced by a
    // good one before the next attempt.
    static std::map<QString, std::shared_ptr<const ClientLibrary>> loaded;
    // The key is the exact string, with the empty path standing for the default search. Two
    // spellings of one file therefore load it twice. Cached libraries stay alive for the rest of
    // the process, because the map holds a shared_ptr to each.
    if (auto found = loaded.find(APath); found != loaded.end())
        return found->second;
    // If either loader throws, the emplace below is skipped, so the next call with the same path
    // tries again.
    auto library = APath.isEmpty() ? LoadFromDefaultSearch() : LoadFromPath(APath);
    loaded.emplace(APath, library);
    return library;
}

} // namespace clinic::core
