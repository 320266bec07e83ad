#pragma once

// Milliseconds since the computer started, time asleep included: the inactivity lock's time
// base. A laptop closed for an hour must wake up with its session expired, so a clock that
// stops while the computer is suspended will not do. It never goes backwards while the
// program runs. Tests put a clock of their own in its place and advance it instead of
// sleeping.

#include <QtGlobal>

class UptimeClock {
public:
    virtual ~UptimeClock() = default;
    virtual quint64 NowMilliseconds() const = 0;
};

// The platform's count of time since start-up, sleep included.
const UptimeClock& SystemUptimeClock();
