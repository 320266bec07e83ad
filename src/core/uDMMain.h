#pragma once

// The data module: the program's one database connection, the configuration in force, the
// working session (who is signed in, on which workstation, when they last did something),
// the audit trail and the record helpers. Exactly one instance exists, dmMain, created at
// start-up before any window and alive until the program ends.

#include "BusyIndicator.h"
#include "DatabaseConnection.h"
#include "HostIdentity.h"
#include "MySQLDriverLink.h"
#include "TQuery.h"
#include "UptimeClock.h"
#include "uSecurityCrypto.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What the data module takes from its surroundings. Start-up uses the defaults; tests give
// a temporary base directory, a fallback library path, a fake workstation and a clock they
// can advance.
struct DataModuleEnvironment {
    QString BaseDir;                              // empty: the executable's directory
    std::optional<QString> ClientLibraryFallback; // nothing: the library path of this build
    std::shared_ptr<const HostIdentity> Identity; // null: the platform's
    std::shared_ptr<const UptimeClock> Clock;     // null: the system's, sleep included
};

class TdmMain : public QObject {
    Q_OBJECT

public:
    explicit TdmMain(QObject* AOwner = nullptr);
    explicit TdmMain(const DataModuleEnvironment& AEnvironment, QObject* AOwner = nullptr);
    ~TdmMain() override;

    // The module's components, public as the windows use them directly.
    DatabaseConnection FDConn;
    MySQLDriverLink FDPhysMySQLDriverLink;

    // Connects FDConn with Config. False with the error's text (the client library's
    // message for a refused login or an unreachable server); FDConn is then closed.
    bool ConnectDatabase(QString& AErrorMsg);
    // Tries AConfig on a connection of its own and runs the statistics query; never touches
    // FDConn, Config or the file. The summary line goes to AServerInfo.
    bool TestConnectionConfig(const TDBConnectionConfig& AConfig, QString& AServerInfo,
                              QString& AErrorMsg);
    // Adopts AConfig and its privacy default, then writes the file; raises ESecurityIOError
    // when the file cannot be written (the new values are in force already). No reconnect.
    void SaveAndApplyConfig(const TDBConnectionConfig& AConfig);

    void TouchActivity();
    bool IsSessionExpired() const;

    // Writes one audit row; never raises, writes nothing while disconnected.
    void RegistrarAuditoria(qint32 AAccion, const QString& AComentario);
    // A text that is blank once trimmed is bound as the empty string, any other unchanged.
    static void SetParamString(TParam& AParam, const QString& AValue);
    static void SetParamMemo(TParam& AParam, const QString& AValue);
    // The column's largest value plus 1 (1 for an empty table, and while disconnected).
    // ATableName and AKeyField are constants of the calling code. Raises EDatabaseError.
    qint32 GetNextId(const QString& ATableName, const QString& AKeyField);
    // Stores a new row under the next free key: AInsert runs the INSERT for the key it is
    // given. When another workstation stored that key first (see IsKeyCollision), the next
    // key is allocated and AInsert runs again, up to NewKeyAttempts times in all, with a short
    // random pause before each new try; the last collision, and any other error at once,
    // reach the caller (or the error of the catalogue query that tells a collision apart). A first
    // key above 0 is tried before any is allocated (the number a form already shows). Gives the key
    // that was stored.
    qint32 InsertWithNextId(const QString& ATableName, const QString& AKeyField,
                            const std::function<void(qint32 AKey)>& AInsert, qint32 AFirstKey = 0);
    static constexpr int NewKeyAttempts = 8;
    // Collisions after which InsertWithNextId tried again, since the module was made.
    int KeyCollisionRetries() const { return FKeyCollisionRetries; }

    const QString& BaseDir() const { return FBaseDir; }
    const QString& ConfigFilePath() const { return FConfigFilePath; }
    const TDBConnectionConfig& Config() const { return FConfig; }
    void SetConfig(const TDBConnectionConfig& AValue) { FConfig = AValue; }
    qint32 CurrentDoctorID() const { return FCurrentDoctorID; }
    void SetCurrentDoctorID(qint32 AValue) { FCurrentDoctorID = AValue; }
    const QString& CurrentDoctorName() const { return FCurrentDoctorName; }
    void SetCurrentDoctorName(const QString& AValue) { FCurrentDoctorName = AValue; }
    const QString& CurrentDoctorSpecialty() const { return FCurrentDoctorSpecialty; }
    void SetCurrentDoctorSpecialty(const QString& AValue) { FCurrentDoctorSpecialty = AValue; }
    const QString& CurrentDoctorColegiado() const { return FCurrentDoctorColegiado; }
    void SetCurrentDoctorColegiado(const QString& AValue) { FCurrentDoctorColegiado = AValue; }
    bool PrivacyMode() const { return FPrivacyMode; }
    void SetPrivacyMode(bool AValue) { FPrivacyMode = AValue; }
    const QString& LocalPCName() const { return FLocalPCName; }
    const QString& LocalIP4() const { return FLocalIP4; }

    // The text of an error that stopped creation (the configuration file could not be
    // written); empty when creation completed. Start-up shows it and carries on.
    const QString& CreationError() const { return FCreationError; }

private:
    void DataModuleCreate();
    void LoadOrInitEncryptedConfig();
    void ResolveLocalIdentity();
    QString SearchClientLibrary(const QString& ADefault) const;
    ConnectionParams ConnectionParamsFor(const TDBConnectionConfig& AConfig) const;
    void AdoptExistingVendorLib(const QString& AVendorLib);
    void InsertAuditRow(qint32 AAccion, const QString& AComentario);

    DataModuleEnvironment FEnvironment;
    QString FBaseDir;
    QString FConfigFilePath;
    TDBConnectionConfig FConfig;
    qint32 FCurrentDoctorID = -1;
    QString FCurrentDoctorName;
    QString FCurrentDoctorSpecialty;
    QString FCurrentDoctorColegiado;
    bool FPrivacyMode = false;
    quint64 FLastActivityTick = 0;
    QString FLocalPCName;
    QString FLocalIP4;
    QString FCreationError;
    int FKeyCollisionRetries = 0;
};

// Set by whoever creates the data module; start-up creates it before anything else.
extern TdmMain* dmMain;
