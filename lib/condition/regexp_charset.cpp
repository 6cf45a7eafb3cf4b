// The character sets of the regular-expression engine: building a class from its ranges,
// and the classes that \d \w \s and their complements stand for.
#include <algorithm>
#include <utility>

#include "lib/condition/regexp_internal.h"

namespace qm::regexp_detail {

namespace {

const std::vector<CharRange>& digitRanges() {
    static const std::vector<CharRange> r{{u'0', u'9'}};
    return r;
}
const std::vector<CharRange>& wordRanges() {
    static const std::vector<CharRange> r{{u'0', u'9'}, {u'A', u'Z'}, {u'_', u'_'}, {u'a', u'z'}};
    return r;
}
const std::vector<CharRange>& spaceRanges() {
    // The range '\t' to '\r' covers tab, LF, VT, FF and CR in one range.
    static const std::vector<CharRange> r{{u'\t', u'\r'}, {u' ', u' '}};
    return r;
}

}  // namespace

// Adds the gaps between the given ranges. For digits {'0','9'} it adds 0 to '/' and ':' to 0xFFFF.
// `next` is 32-bit, so a range ending at 0xFFFF makes it 0x10000 and skips the final add.
void CharSet::addComplementOf(const std::vector<CharRange>& rs) {
    uint32_t next = 0;
    for (const auto& r : rs) {
        if (r.lo > next) add(char16_t(next), char16_t(r.lo - 1));
        next = uint32_t(r.hi) + 1;
    }
    if (next <= 0xFFFF) add(char16_t(next), 0xFFFF);
}

// Sorts by low end and merges ranges that overlap or touch (lo <= hi + 1), so [a-c] and [d-f]
// become [a-f]. Then it sets `top` for the early rejection in containsRaw and fills the ASCII
// bitmaps. `negated` is left to matches().
void CharSet::finish() {
    std::sort(ranges.begin(), ranges.end(),
              [](const CharRange& a, const CharRange& b) { return a.lo < b.lo; });
    std::vector<CharRange> merged;
    for (const auto& r : ranges) {
        if (!merged.empty() && uint32_t(r.lo) <= uint32_t(merged.back().hi) + 1) {
            merged.back().hi = std::max(merged.back().hi, r.hi);
        } else {
            merged.push_back(r);
        }
    }
    ranges = std::move(merged);
    top = ranges.empty() ? char16_t(0) : ranges.back().hi;
    for (const auto& r : ranges)
        for (uint32_t c = r.lo; c <= r.hi && c < 128; ++c) ascii[c >> 6] |= uint64_t(1) << (c & 63);
}

// Ranges are added unsorted; the caller's finish() must run before the set is tested. False lets
// the caller treat the letter as another escape.
bool addClassEscape(char16_t c, CharSet& into) {
    switch (c) {
        case u'd': for (auto r : digitRanges()) into.add(r.lo, r.hi); return true;
        case u'w': for (auto r : wordRanges()) into.add(r.lo, r.hi); return true;
        case u's': for (auto r : spaceRanges()) into.add(r.lo, r.hi); return true;
        case u'D': into.addComplementOf(digitRanges()); return true;
        case u'W': into.addComplementOf(wordRanges()); return true;
        case u'S': into.addComplementOf(spaceRanges()); return true;
        default: return false;
    }
}

}  // namespace qm::regexp_detail
