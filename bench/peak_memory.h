// The process's resident memory as Linux reports it, for benchmarks that show how much a
// routine holds at its peak: the mark is reset before the routine and read after it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qm::bench {

// A "VmRSS"/"VmHWM"-style field of /proc/self/status in kB; -1 when unreadable.
inline long long statusKilobytes(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long long kb = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atoll(line + n + 1);
    std::fclose(f);
    return kb;
}

// Sets the peak mark (VmHWM) back to the present resident size; false when the kernel
// does not allow it.
inline bool resetPeakRss() {
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

}  // namespace qm::bench
