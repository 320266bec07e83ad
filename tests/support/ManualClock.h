#pragma once

// A clock the test moves by hand: inactivity is tested by advancing it, never by sleeping.
// Header-only, for the test programs that link the data module.

#include "UptimeClock.h"

namespace testsupport {

class ManualClock final : public UptimeClock {
public:
    quint64 NowMilliseconds() const override { return FNow; }
    void Advance(quint64 AMilliseconds) { FNow += AMilliseconds; }

private:
    quint64 FNow = 5'000'000;
};

} // namespace testsupport
