#pragma once

// The program's connection to the practice database through the MySQL client library (the
// data module's FDConn), and the throw-away connection of a configuration test. It never
// prompts for anything. Statements run on it through TQuery objects; each statement
// commits on its own.

#include <QString>

#include <deque>
#include <memory>
#include <vector>

struct st_mysql;
class TQuery;
struct NamedStatement;

namespace clinic::core {
class ClientLibrary;
class PreparedStatement;
} // namespace clinic::core

struct ConnectionParams {
    QString LibraryPath; // the client library file; empty for the platform's library search
    QString Host;        // empty: the client library's default host
    qint32 Port = 0;     // 0: the client library's default port
    QString Database;    // empty: no default schema
    QString UserName;    // empty: the client library's default account
    QString Password;    // empty: no password is sent
};

class DatabaseConnection {
public:
    DatabaseConnection();
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // Closes the connection if open, then connects with character set utf8mb4, a 5-second
    // connect timeout and "found rows" counting (an UPDATE reports the rows it matched). On
    // a node of a Galera cluster the session then asks for causal reads. Raises
    // EDatabaseError with the client library's message; the connection then stays closed.
    void Open(const ConnectionParams& AParams);
    // Closes every query open on the connection, then the connection itself.
    void Close();
    // False after Close, and after a statement found the server gone.
    bool IsConnected() const { return FHandle != nullptr; }
    // True while connected to a node of a Galera cluster (the server's wsrep_on).
    bool IsClusterNode() const { return FHandle != nullptr && FClusterNode; }
    // The client library in use while connected; empty when closed.
    QString ClientLibraryPath() const;

private:
    friend class TQuery;

    std::shared_ptr<clinic::core::PreparedStatement> Prepare(const NamedStatement& AStatement);
    void Recycle(std::shared_ptr<clinic::core::PreparedStatement> AStatement);
    void NoteFailure(unsigned int AErrorCode);
    void Register(TQuery* AQuery);
    void Unregister(TQuery* AQuery);
    void ReleaseServerState();
    void AskForCausalReadsOnCluster();

    std::shared_ptr<const clinic::core::ClientLibrary> FLibrary;
    st_mysql* FHandle = nullptr;
    // Every statement prepared on this connection, so that closing invalidates those that
    // queries still hold; and the unused ones, most recently used last.
    std::vector<std::weak_ptr<clinic::core::PreparedStatement>> FPrepared;
    std::deque<std::shared_ptr<clinic::core::PreparedStatement>> FIdle;
    std::vector<TQuery*> FQueries;
    bool FClusterNode = false;
};
