#pragma once

// A signed-in workstation for the main window's tests: a private practice schema with two
// practitioners and the administrator row, the data module (dmMain) in a temporary
// directory with its own key directory, a clock the test advances and a fixed workstation
// "PC-PRUEBAS" at 10.20.30.40, connected to that schema.
//
// Practitioners: 7 "DRA. ANA PÉREZ GIL" (MEDICINA DE FAMILIA, 28/12345) and 9 "DR. LUIS
// ORTEGA" with neither specialty nor registration number. Every password is empty.

#include "ManualClock.h"
#include "ScopedConfigHome.h"
#include "TestDatabase.h"
#include "uDMMain.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class TfrmLogin;
class TfrmMain;

using testsupport::ManualClock;
using testsupport::ScopedConfigHome;

struct WorkstationOptions {
    qint32 InactivityMinutes = 10;
    bool PrivacyMaskDefault = false;
    // The start of the practice schema's name (the server adds a unique ending).
    QString SchemaPrefix = QStringLiteral("mainwin");
};

class Workstation {
public:
    explicit Workstation(const WorkstationOptions& AOptions = {});
    ~Workstation();
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    testsupport::TestSchema& Db() { return FDb; }
    ManualClock& Clock() { return *FClock; }
    // The environment the data module was made with, for a second one (start-up tests).
    const DataModuleEnvironment& Environment() const { return FEnvironment; }
    // The configuration aimed at this schema.
    TDBConnectionConfig Config() const;

    // The session as a successful sign-in leaves it; -1 is the administrator.
    void SignInAs(qint32 AId);

    // Audit rows as "USUARIO|ACCION|COMENTARIO", oldest first.
    QStringList AuditRows() const;

private:
    ScopedConfigHome FConfigHome;
    QTemporaryDir FWork;
    testsupport::TestSchema FDb;
    std::shared_ptr<ManualClock> FClock;
    DataModuleEnvironment FEnvironment;
    std::unique_ptr<TdmMain> FDataModule;
};

// Answers the next login dialog once it is open: AInspect (if any) looks at it first, then it
// signs in as practitioner AId (-1: the administrator entry) with an empty password.
void SignInAtNextLogin(qint32 AId, std::function<void(TfrmLogin*)> AInspect = {});
// Answers the next login dialog with "Salir".
void LeaveNextLogin();
// Once a main window is showing, AAnswer looks at it (and may close it).
void WhenMainWindowShown(std::function<void(TfrmMain*)> AAnswer);

// The control named AName under AParent; a missing control fails the test with its name.
template <typename T> T* Child(const QObject* AParent, const char* AName) {
    T* child = AParent->findChild<T*>(QLatin1String(AName));
    if (!child)
        throw std::runtime_error(std::string("no control named ") + AName);
    return child;
}
