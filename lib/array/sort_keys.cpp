#include "lib/array/sort_keys.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/resume.h"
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
        return vb::valueOr([&] { return vb::Val(vb::Format(vb::Variant(x), u"0.00000")); }, x);
    }
    return std::round(scaled) / 1e5;
}

}  // namespace qm::sortkeys

namespace qm::sortkeys {

uint64_t orderedBits(double x) {
    const uint64_t bits = std::bit_cast<uint64_t>(x + 0.0);
    return (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
}

double numberOfBits(uint64_t bits) {
    return std::bit_cast<double>((bits >> 63) ? bits & ~(uint64_t(1) << 63) : ~bits);
}

uint64_t keyPrefix(vb::StringView t, int64_t position, vb::StringView separator, size_t from) {
    uint64_t packed = 0;
    char16_t digits[24];
    size_t digitCount = 0;  // the position's digits, written once the prefix reaches them
    for (size_t i = from; i < from + 4; ++i) {
        char16_t unit = 0;
        if (i < t.size()) {
            unit = t[i];
        } else if (i - t.size() < separator.size()) {
            unit = separator[i - t.size()];
        } else {
            if (digitCount == 0) {
                vb::String text;  // short: kept inside the string
                appendPosition(text, position);
                digitCount = std::min(text.size(), std::size(digits));
                std::copy_n(text.begin(), digitCount, digits);
            }
            const size_t k = i - t.size() - separator.size();
            if (k < digitCount) unit = digits[k];
        }
        packed = (packed << 16) | unit;
    }
    return packed;
}

void radixSort(RadixItems& items) {
    const size_t n = items.size();
    auto before = [](const RadixItem& a, const RadixItem& b) {
        return a.group != b.group ? a.group < b.group : a.key < b.key;
    };
    if (n < 512) {
        std::stable_sort(items.begin(), items.end(), before);
        return;
    }
    // Digit 0 to 7: the key's bytes from the lowest; digit 8: the group.
    constexpr int kDigits = 9;
    auto digit = [](const RadixItem& item, int d) -> uint32_t {
        return d < 8 ? uint32_t(item.key >> (8 * d)) & 0xFFu : item.group;
    };
    std::vector<std::array<uint32_t, 256>> counts(kDigits);
    for (auto& c : counts) c.fill(0);
    for (const RadixItem& item : items)
        for (int d = 0; d < kDigits; ++d) ++counts[size_t(d)][digit(item, d)];

    RadixItems buffer(n);
    RadixItem* from = items.data();
    RadixItem* to = buffer.data();
    for (int d = 0; d < kDigits; ++d) {
        std::array<uint32_t, 256>& c = counts[size_t(d)];
        if (c[digit(from[0], d)] == n) continue;  // the same byte everywhere
        uint32_t sum = 0;
        for (uint32_t& x : c) {
            const uint32_t k = x;
            x = sum;
            sum += k;
        }
        for (size_t i = 0; i < n; ++i) to[c[digit(from[i], d)]++] = from[i];
        std::swap(from, to);
    }
    if (from != items.data()) items.swap(buffer);
}

std::vector<uint32_t> orderOfKeyTexts(const std::vector<vb::StringView>& texts, int64_t first,
                                      vb::StringView separator) {
    // The first four code units of every key by radix; within a run of equal ones, the next
    // four, then the whole keys.
    RadixItems items(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        items[i] = RadixItem{keyPrefix(texts[i], first + int64_t(i), separator), uint32_t(i), 0};
    radixSort(items);

    struct Rest {
        uint64_t next;
        uint32_t index;
    };
    std::vector<Rest> run;
    auto before = [&](const Rest& a, const Rest& b) {
        if (a.next != b.next) return a.next < b.next;
        vb::StringView t1 = texts[a.index], t2 = texts[b.index];
        // Both texts reach past the eight code units compared: they are equal there.
        if (t1.size() >= 8 && t2.size() >= 8) {
            t1.remove_prefix(8);
            t2.remove_prefix(8);
        }
        return compareKeyTexts(t1, first + a.index, t2, first + b.index, separator) < 0;
    };
    std::vector<uint32_t> order(items.size());
    for (size_t k = 0; k < items.size();) {
        size_t end = k + 1;
        while (end < items.size() && items[end].key == items[k].key) ++end;
        if (end - k == 1) {
            order[k] = items[k].index;
        } else {
            run.clear();
            for (size_t j = k; j < end; ++j) {
                const uint32_t i = items[j].index;
                run.push_back(Rest{keyPrefix(texts[i], first + int64_t(i), separator, 4), i});
            }
            std::sort(run.begin(), run.end(), before);
            for (size_t j = k; j < end; ++j) order[j] = run[j - k].index;
        }
        k = end;
    }
    return order;
}

}  // namespace qm::sortkeys
