/*
 * Sets the workstation's name and address once at creation, and measures inactivity on the
 * environment's clock.
 */
#include "uDMMain.h"

namespace {

constexpr qsizetype ComputerNameLimit = 30;

} // namespace

// Never fails visibly: without a name the workstation is "CONSULTA-PC", without an address
// it is "127.0.0.1".
void TdmMain::ResolveLocalIdentity() {
    FLocalPCName = QStringLiteral("CONSULTA-PC");
    FLocalIP4 = QStringLiteral("127.0.0.1");
    try {
        const std::optional<QString> name = FEnvironment.Identity->ComputerName();
        if (name && !name->isEmpty())
            FLocalPCName = CutUtf16(*name, ComputerNameLimit);
        const std::optional<QString> address = FEnvironment.Identity->FirstIPv4();
        if (address && !address->isEmpty())
            FLocalIP4 = *address;
    } catch (...) {
    }
}

void TdmMain::TouchActivity() {
    FLastActivityTick = FEnvironment.Clock->NowMilliseconds();
}

bool TdmMain::IsSessionExpired() const {
    // A limit of zero or below switches the lock off.
    if (FConfig.InactivityMinutes < 1)
        return false;
    const quint64 elapsedSeconds =
        (FEnvironment.Clock->NowMilliseconds() - FLastActivityTick) / 1000u;
    return elapsedSeconds >= quint64(FConfig.InactivityMinutes) * 60u;
}
