#pragma once

// The MySQL client library, loaded at run time from the file the configuration names, or
// found by the platform's library search when no file is named. Each library is loaded and
// its functions resolved once; every connection made with the same path shares it.

#include <QString>
#include <QStringList>

#include <memory>

namespace clinic::core {

struct ClientApi;

class ClientLibrary {
public:
    // The library at APath, or from the default search (libmariadb.so.3, then
    // libmysqlclient.so.21) when APath is empty. Raises EDatabaseError with the loader's
    // text when the file cannot be loaded or lacks a function of the client API.
    static std::shared_ptr<const ClientLibrary> Load(const QString& APath);

    // The names tried, in order, when no path is configured.
    static QStringList DefaultNames();

    const ClientApi& Api() const { return *FApi; }
    // The path the library was loaded from (the name found by the search for the default).
    const QString& Path() const { return FPath; }

    ClientLibrary(QString APath, std::unique_ptr<ClientApi> AApi);
    ~ClientLibrary();
    ClientLibrary(const ClientLibrary&) = delete;
    ClientLibrary& operator=(const ClientLibrary&) = delete;

private:
    QString FPath;
    std::unique_ptr<ClientApi> FApi;
};

} // namespace clinic::core
