/*
 * Gives the system uptime clock on Linux, read through clock_gettime as whole milliseconds.
 */
#include "UptimeClock.h"

#include "UptimeClockLinux.h"

namespace {

class BootClock final : public UptimeClock {
public:
    quint64 NowMilliseconds() const override {
        timespec now{};
        ::clock_gettime(UptimeClockId, &now);
        // Nanoseconds are truncated: 5 s plus 999999999 ns gives 5999 ms.
        return quint64(now.tv_sec) * 1000u + quint64(now.tv_nsec) / 1000000u;
    }
};

} // namespace

const UptimeClock& SystemUptimeClock() {
    static const BootClock clock;
    return clock;
}
