/*
 * Supplies the monotonic millisecond clock from CLOCK_MONOTONIC, truncating nanoseconds to whole
 * milliseconds, through one shared static instance.
 */
#include "MonotonicClock.h"

#include <time.h>

namespace {

class SystemClock final : public MonotonicClock {
public:
    quint64 NowMilliseconds() const override {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        return quint64(now.tv_sec) * 1000u + quint64(now.tv_nsec) / 1000000u;
    }
};

} // namespace

const MonotonicClock& SystemMonotonicClock() {
    static const SystemClock clock;
    return clock;
}
