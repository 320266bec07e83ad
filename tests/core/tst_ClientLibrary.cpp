// Loading the client library at run time, and connections that fail before reaching any
// server: every failure is an EDatabaseError with a readable text, never a crash.
#include "ClientLibrary.h"
#include "CoreTestSupport.h"
#include "EDatabaseError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using clinic::core::ClientLibrary;

namespace {

// Returns the message of the EDatabaseError that loading APath raises, or an empty string when the
// load succeeds; an exception of any other type escapes to the test.
QString LoadError(const QString& APath) {
    try {
        ClientLibrary::Load(APath);
    } catch (const EDatabaseError& error) {
        return error.Message();
    }
    return QString();
}

// An empty path asks for the default search, which must end at the soname. A second call for the
// same path must return the very same object, so loaded libraries are cached per path. Loading the
// system library by its full path reports that full path.
TEST(ClientLibrary, DefaultSearchFindsTheInstalledLibraryOnce) {
    const auto library = ClientLibrary::Load(QString());
    EXPECT_EQ(library->Path(), QStringLiteral("libmariadb.so.3"));
    EXPECT_EQ(ClientLibrary::Load(QString()), library) << "resolved once per path";
    EXPECT_EQ(ClientLibrary::Load(SystemClientLibrary())->Path(), SystemClientLibrary());
}

// The message must start with the fixed Spanish prefix and the quoted path, then carry the dynamic
// loader's own reason text.
TEST(ClientLibrary, MissingFileNamesPathAndLoaderReason) {
    const QString path = QStringLiteral("/nonexistent/dir/libmariadb.so.3");
    const QString message = LoadError(path);
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("No se pudo cargar la biblioteca cliente de MySQL \"%1\": ").arg(path)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("No such file or directory")))
        << message.toStdString();
}

TEST(ClientLibrary, FileThatIsNoLibraryIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("libmariadb.so.3"));
    // Forty copies of a text line give a file that exists and has content, so the loader refuses
    // it for its header rather than for being absent.
    WriteFileBytes(path, QByteArray("Esto no es una biblioteca, solo texto.\n").repeated(40));
    const QString message = LoadError(path);
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("No se pudo cargar la biblioteca cliente de MySQL")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("invalid ELF header"))) << message.toStdString();
}

// CLINIC_NOT_A_CLIENT_LIBRARY names a library that loads but lacks the client entry points; the
// message names the missing function, mysql_server_init, followed by an opening bracket whose
// contents are not checked.
TEST(ClientLibrary, LibraryWithoutTheClientFunctionsIsRefused) {
    const QString path = QStringLiteral(CLINIC_NOT_A_CLIENT_LIBRARY);
    const QString message = LoadError(path);
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("\"%1\" no es una biblioteca cliente de MySQL válida: falta la función "
                       "mysql_server_init (")
            .arg(path)))
        << message.toStdString();
}

// A library that fails to load must stop Open before any session exists, so the connection stays
// closed and reports an empty client library path.
TEST(ConnectionWithoutServer, BadLibraryLeavesConnectionClosed) {
    DatabaseConnection connection;
    ConnectionParams params;
    params.LibraryPath = QStringLiteral(CLINIC_NOT_A_CLIENT_LIBRARY);
    params.Host = QStringLiteral("127.0.0.1");
    EXPECT_THROW(connection.Open(params), EDatabaseError);
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_EQ(connection.ClientLibraryPath(), QString());
}

// ClosedPort gives a port with nothing listening, so the failure comes from the client library
// itself, with its message and error code 2002, not from a server.
TEST(ConnectionWithoutServer, ClosedPortGivesTheClientLibrarysMessage) {
    DatabaseConnection connection;
    ConnectionParams params;
    params.LibraryPath = SystemClientLibrary();
    params.Host = QStringLiteral("127.0.0.1");
    params.Port = ClosedPort();
    try {
        connection.Open(params);
        FAIL() << "connected to a closed port";
    } catch (const EDatabaseError& error) {
        // The number in brackets is the socket error the library saw (refused, in progress).
        EXPECT_TRUE(
            error.Message().startsWith(QStringLiteral("Can't connect to server on '127.0.0.1' (")))
            << error.Message().toStdString();
        EXPECT_EQ(error.ErrorCode(), 2002u);
    }
    EXPECT_FALSE(connection.IsConnected());
}

TEST(ConnectionWithoutServer, PortOutsideTheTcpRangeIsRefused) {
    // -1 lies below the range and 65536 and 2000000 lie above it; each is refused with a message
    // that repeats the given number. A fresh connection per value keeps one attempt from affecting
    // the next.
    for (qint32 port : {-1, 65536, 2000000}) {
        DatabaseConnection connection;
        ConnectionParams params;
        params.LibraryPath = SystemClientLibrary();
        params.Host = QStringLiteral("127.0.0.1");
        params.Port = port;
        try {
            connection.Open(params);
            ADD_FAILURE() << "port " << port << " was accepted";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Puerto no válido: %1").arg(port));
        }
    }
}

// A query on a connection that was never opened throws for both Open and ExecSQL, then stays
// inactive with Eof true, so no result is left behind.
TEST(ConnectionWithoutServer, QueriesRefuseToRunWhileDisconnected) {
    DatabaseConnection connection;
    TQuery query(connection);
    query.SetSQL(QStringLiteral("SELECT 1"));
    EXPECT_THROW(query.Open(), EDatabaseError);
    EXPECT_THROW(query.ExecSQL(), EDatabaseError);
    EXPECT_FALSE(query.Active());
    EXPECT_TRUE(query.Eof());
}

} // namespace
