#include "SecurityConstants.h"
#include "UserProtection.h"
#include "uSecurityCrypto.h"

// The names keep the workstation's vocabulary; behind them sits this platform's per-user
// protection. Its failures turn into the fallbacks the configuration file expects: a save
// stores the bytes unprotected (and the next load rejects them), a load gets nothing.

QByteArray ProtectWithDPAPI(const QByteArray& AData) {
    using namespace clinic::security;
    if (AData.isEmpty())
        return {};
    return CurrentUserProtection()
        .Protect(AData, MasterSecretBytes(), QLatin1String(ProtectionDescription))
        .value_or(AData);
}

QByteArray UnprotectWithDPAPI(const QByteArray& AData) {
    using namespace clinic::security;
    if (AData.isEmpty())
        return {};
    return CurrentUserProtection().Unprotect(AData, MasterSecretBytes()).value_or(QByteArray());
}
