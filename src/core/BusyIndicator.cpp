#include "BusyIndicator.h"

namespace {

BusyIndicator::Handler& InstalledHandler() {
    static BusyIndicator::Handler handler;
    return handler;
}

int Depth = 0;

// A failing cursor must never turn into a failed statement, and Leave runs in destructors.
void Notify(bool ABusy) noexcept {
    try {
        if (InstalledHandler())
            InstalledHandler()(ABusy);
    } catch (...) {
    }
}

} // namespace

void BusyIndicator::Install(Handler AHandler) {
    InstalledHandler() = std::move(AHandler);
}

bool BusyIndicator::IsBusy() {
    return Depth > 0;
}

void BusyIndicator::Enter() {
    if (Depth++ == 0)
        Notify(true);
}

void BusyIndicator::Leave() {
    if (--Depth == 0)
        Notify(false);
}
