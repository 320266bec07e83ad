#pragma once

// The peak resident memory that one piece of work adds to the process, read from the
// kernel's high-water mark after resetting it. Linux only; nullopt where the mark cannot be
// reset.

#include <functional>
#include <optional>

std::optional<double> peakMegabytesOf(const std::function<void()>& AWork);
