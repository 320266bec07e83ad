/*
 * Connects the module's connection, and tries a candidate configuration on a throwaway one. Both
 * first adopt the configured client library if it exists, then build parameters with
 * ConnectionParamsFor. Each turns any std::exception into a false return, with the message in the
 * out parameter.
 */
#include "uDMMain.h"

#include "ErrorText.h"
#include "ExistingFile.h"

namespace {

// One row holding the server version and three scalar-subquery counts, read back by their aliases.
const QString StatisticsSql = QStringLiteral(
    "SELECT VERSION() AS ver, (SELECT COUNT(*) FROM gm_pacientes) AS npac, (SELECT COUNT(*) "
    "FROM gm_visitas) AS nvis, (SELECT COUNT(*) FROM gd_documentos) AS ndoc");

} // namespace

// A library path that names no file leaves the one in use (initially the platform's search).
void TdmMain::AdoptExistingVendorLib(const QString& AVendorLib) {
    if (ExistingFile(AVendorLib))
        FDPhysMySQLDriverLink.SetVendorLib(AVendorLib);
}

ConnectionParams TdmMain::ConnectionParamsFor(const TDBConnectionConfig& AConfig) const {
    ConnectionParams params;
    params.LibraryPath = FDPhysMySQLDriverLink.VendorLib();
    params.Host = AConfig.Host;
    params.Port = AConfig.Port;
    params.Database = AConfig.Database;
    params.UserName = AConfig.Username;
    params.Password = AConfig.Password;
    return params;
}

bool TdmMain::ConnectDatabase(QString& AErrorMsg) {
    AErrorMsg.clear();
    BusyScope busy;
    try {
        // Closing first means a failed open leaves FDConn closed rather than connected to the
        // previous server.
        FDConn.Close();
        AdoptExistingVendorLib(FConfig.VendorLib);
        FDConn.Open(ConnectionParamsFor(FConfig));
        return true;
    } catch (const std::exception& error) {
        AErrorMsg = ErrorText(error);
        return false;
    }
}

bool TdmMain::TestConnectionConfig(const TDBConnectionConfig& AConfig, QString& AServerInfo,
                                   QString& AErrorMsg) {
    AServerInfo.clear();
    AErrorMsg.clear();
    BusyScope busy;
    try {
        // This changes the module's driver link even for a test; ConnectDatabase later adopts its
        // own path only when that file exists.
        AdoptExistingVendorLib(AConfig.VendorLib);
        DatabaseConnection connection;
        connection.Open(ConnectionParamsFor(AConfig));
        // Declared after the connection, so it is destroyed first, as TQuery requires.
        TQuery query(connection);
        query.SetSQL(StatisticsSql);
        query.Open();
        AServerInfo =
            QStringLiteral("Motor: %1 | Pacientes: %2 | Visitas: %3 | Documentos: %4")
                .arg(query.FieldByName(QStringLiteral("ver")).AsString(),
                     QString::number(query.FieldByName(QStringLiteral("npac")).AsInteger()),
                     QString::number(query.FieldByName(QStringLiteral("nvis")).AsInteger()),
                     QString::number(query.FieldByName(QStringLiteral("ndoc")).AsInteger()));
        return true;
    } catch (const std::exception& error) {
        AErrorMsg = ErrorText(error);
        return false;
    }
}
