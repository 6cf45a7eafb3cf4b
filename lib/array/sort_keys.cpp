#include "lib/array/sort_keys.h"

#include <algorithm>
#include <cmath>

#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/variant.h"

namespace qm::sortkeys {

void appendPosition(vb::String& out, int64_t position) {
    char16_t digits[24];
    int n = 0;
    const bool negative = position < 0;
    uint64_t v = negative ? uint64_t(0) - uint64_t(position) : uint64_t(position);
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative) out.push_back(u'-');
    for (int k = n; k < 7; ++k) out.push_back(u'0');
    while (n > 0) out.push_back(digits[--n]);
}

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

int compareTexts(vb::StringView a, vb::StringView b) {
    const int c = a.compare(b);
    return sign(c);
}

// Where the shorter key part is a prefix of the longer one, the shorter key goes on with
// its separator and position, the longer with the rest of its key part.
int compareTail(int64_t shortPosition, vb::StringView longRest, int64_t longPosition,
                vb::StringView separator) {
    vb::String shortTail(separator);
    appendPosition(shortTail, shortPosition);
    vb::String longTail(longRest.substr(0, shortTail.size() + 1));
    if (longTail.size() <= shortTail.size()) {
        longTail.append(separator);
        appendPosition(longTail, longPosition);
    }
    return compareTexts(shortTail, longTail);
}

}  // namespace

int compareKeyTexts(vb::StringView t1, int64_t p1, vb::StringView t2, int64_t p2,
                    vb::StringView separator) {
    const size_t n = std::min(t1.size(), t2.size());
    const auto [m1, m2] = std::mismatch(t1.begin(), t1.begin() + n, t2.begin());
    if (m1 != t1.begin() + n) return *m1 < *m2 ? -1 : 1;
    if (t1.size() == t2.size()) return (p1 > p2) - (p1 < p2);
    if (t1.size() < t2.size()) return compareTail(p1, t2.substr(n), p2, separator);
    return -compareTail(p2, t1.substr(n), p1, separator);
}

double roundedToFiveDecimals(double x) {
    const double scaled = x * 1e5;
    if (!std::isfinite(scaled)) return x;
    const double fraction = std::fabs(scaled - std::trunc(scaled));
    // Near a half the binary value may lie on either side of the decimal one: let the
    // format decide as it does for the key text.
    if (std::fabs(fraction - 0.5) < 1e-6 || std::fabs(x) >= 1e10) {
        try {
            return vb::Val(vb::Format(vb::Variant(x), u"0.00000"));
        } catch (const vb::Error&) {
            return x;
        }
    }
    return std::round(scaled) / 1e5;
}

}  // namespace qm::sortkeys
