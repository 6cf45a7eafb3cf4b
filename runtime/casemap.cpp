// Case mapping without locale or OS calls, so that UCase/LCase and every case-insensitive
// comparison give the same answer on both targets. The data is Unicode's one-to-one
// mappings of the Basic Multilingual Plane (tools/gen_casemap.py says what is left out).
#include <algorithm>
#include <cstdint>

#include "runtime/string.h"

namespace vb {

namespace {

struct CaseRun {
    uint16_t first;
    uint16_t last;
    uint16_t delta;  // added modulo 0x10000
    uint8_t step;    // 1, or 2 for alternating upper/lower pairs
};

#include "runtime/casemap_table.inc"

template <size_t N>
char16_t mapThrough(const CaseRun (&runs)[N], char16_t c) noexcept {
    // The last run starting at or before c; runs never overlap.
    const CaseRun* it = std::upper_bound(std::begin(runs), std::end(runs), c,
                                         [](char16_t v, const CaseRun& r) { return v < r.first; });
    if (it == std::begin(runs)) return c;
    const CaseRun& r = *(it - 1);
    if (c > r.last || (c - r.first) % r.step != 0) return c;
    return char16_t(uint16_t(c + r.delta));
}

}  // namespace

char16_t upperChar(char16_t c) noexcept {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
    return mapThrough(kUpperRuns, c);
}

char16_t lowerChar(char16_t c) noexcept {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? char16_t(c + 0x20) : c;
    return mapThrough(kLowerRuns, c);
}

}  // namespace vb
