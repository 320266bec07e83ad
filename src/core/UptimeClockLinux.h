#pragma once

// CLOCK_MONOTONIC stops while the computer is suspended; CLOCK_BOOTTIME goes on counting.

#include <time.h>

inline constexpr clockid_t UptimeClockId = CLOCK_BOOTTIME;
