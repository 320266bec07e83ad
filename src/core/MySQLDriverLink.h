#pragma once

// The client library path that the data module's connections use (its VendorLib). Empty
// means the platform's library search. Shared by the live connection and the configuration
// test, so a test with an existing library file changes it for later connections too.

#include <QString>

class MySQLDriverLink {
public:
    const QString& VendorLib() const { return FVendorLib; }
    void SetVendorLib(const QString& APath) { FVendorLib = APath; }

private:
    QString FVendorLib;
};
