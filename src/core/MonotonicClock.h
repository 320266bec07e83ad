#pragma once

// Milliseconds that never go backwards while the program runs: the inactivity lock's time
// base. Tests put a clock of their own in its place and advance it instead of sleeping.

#include <QtGlobal>

class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual quint64 NowMilliseconds() const = 0;
};

// The system's monotonic clock (CLOCK_MONOTONIC).
const MonotonicClock& SystemMonotonicClock();
