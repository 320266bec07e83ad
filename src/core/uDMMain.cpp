#include "uDMMain.h"

#include "ErrorText.h"
#include "ExistingFile.h"
#include "ExecutableDirectory.h"

#include <QDir>
#include <QFileInfo>

TdmMain* dmMain = nullptr;

namespace {

// The client library's file name on this platform, beside the executable or one level up.
const QString ClientLibraryName = QStringLiteral("libmariadb.so.3");

QString WithTrailingSeparator(const QString& ADirectory) {
    const QString absolute = QFileInfo(ADirectory).absoluteFilePath();
    return absolute.endsWith(u'/') ? absolute : absolute + u'/';
}

DataModuleEnvironment CompleteEnvironment(DataModuleEnvironment AEnvironment) {
    if (AEnvironment.BaseDir.isEmpty())
        AEnvironment.BaseDir = ExecutableDirectory();
    if (AEnvironment.BaseDir.isEmpty())
        AEnvironment.BaseDir = QDir::currentPath();
    if (!AEnvironment.ClientLibraryFallback)
        AEnvironment.ClientLibraryFallback = QStringLiteral(CLINIC_CLIENT_LIBRARY_FALLBACK);
    // The platform's objects live for the whole program; nothing is owned here.
    if (!AEnvironment.Identity)
        AEnvironment.Identity =
            std::shared_ptr<const HostIdentity>(std::shared_ptr<void>(), &PlatformHostIdentity());
    if (!AEnvironment.Clock)
        AEnvironment.Clock =
            std::shared_ptr<const UptimeClock>(std::shared_ptr<void>(), &SystemUptimeClock());
    return AEnvironment;
}

} // namespace

TdmMain::TdmMain(QObject* AOwner) : TdmMain(DataModuleEnvironment{}, AOwner) {}

TdmMain::TdmMain(const DataModuleEnvironment& AEnvironment, QObject* AOwner)
    : QObject(AOwner), FEnvironment(CompleteEnvironment(AEnvironment)) {
    DataModuleCreate();
}

TdmMain::~TdmMain() = default;

// An error here must not stop start-up: it is kept for start-up to show, and the program
// goes on to the login with whatever creation reached.
void TdmMain::DataModuleCreate() {
    FBaseDir = WithTrailingSeparator(FEnvironment.BaseDir);
    FConfigFilePath = FBaseDir + QStringLiteral("config/merolan_db.enc");
    FCurrentDoctorID = -1;
    FCurrentDoctorName = QStringLiteral("SIN AUTENTICAR");
    FLastActivityTick = FEnvironment.Clock->NowMilliseconds();
    ResolveLocalIdentity();
    try {
        LoadOrInitEncryptedConfig();
    } catch (const std::exception& error) {
        FCreationError = ErrorText(error);
    }
}

void TdmMain::LoadOrInitEncryptedConfig() {
    if (!LoadEncryptedConfig(FConfigFilePath, FConfig, FBaseDir)) {
        FConfig = CreateDefault(FBaseDir);
        FConfig.VendorLib = SearchClientLibrary(FConfig.VendorLib);
        SaveEncryptedConfig(FConfigFilePath, FConfig);
    }
    FPrivacyMode = FConfig.PrivacyMaskDefault;
}

// Only a new default configuration looks for the library; a loaded one keeps its path.
QString TdmMain::SearchClientLibrary(const QString& ADefault) const {
    if (ExistingFile(ADefault))
        return ADefault;
    const QString inParent = QDir::cleanPath(FBaseDir + QStringLiteral("../") + ClientLibraryName);
    if (ExistingFile(inParent))
        return inParent;
    if (ExistingFile(*FEnvironment.ClientLibraryFallback))
        return *FEnvironment.ClientLibraryFallback;
    return ADefault;
}

void TdmMain::SaveAndApplyConfig(const TDBConnectionConfig& AConfig) {
    FConfig = AConfig;
    FPrivacyMode = FConfig.PrivacyMaskDefault;
    SaveEncryptedConfig(FConfigFilePath, FConfig);
}
