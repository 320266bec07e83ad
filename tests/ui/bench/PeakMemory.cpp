/*
 * Measures the peak resident memory a callback adds, using Linux procfs. It trims malloc's free
 * memory, resets VmHWM through clear_refs, reads VmRSS before the work and VmHWM after it, and
 * returns the difference in megabytes.
 */
#include "PeakMemory.h"

#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>

namespace {

// A field of /proc/self/status, in kB; -1 when absent.
long statusKilobytes(const std::string& AField) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // A prefix test; the colon keeps a field from matching a longer name that starts the same
        // way.
        if (line.rfind(AField + ":", 0) == 0) {
            std::istringstream value(line.substr(AField.size() + 1));
            long kilobytes = -1;
            value >> kilobytes;
            return kilobytes;
        }
    }
    return -1;
}

// Writing 5 to clear_refs resets the high-water mark to the current resident size.
bool resetHighWaterMark() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return bool(clearRefs);
}

} // namespace

std::optional<double> peakMegabytesOf(const std::function<void()>& AWork) {
    malloc_trim(0);
    if (!resetHighWaterMark())
        return std::nullopt;
    const long before = statusKilobytes("VmRSS");
    AWork();
    const long peak = statusKilobytes("VmHWM");
    if (before < 0 || peak < 0)
        return std::nullopt;
    // 20480 kB above the starting size gives 20.0.
    return double(peak - before) / 1024.0;
}
