// The orders of the array library's sorts. Each sort orders its elements as whole key texts
// would sort (UTF-16 code units): a key part, a separator and the zero-padded source
// position. These comparators give exactly that order without building the texts; equal
// key parts fall back to the positions as numbers, so that lists of ten million values and
// more keep their source order. Internal to lib/array.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/large_pages.h"
#include "runtime/string.h"

namespace qm::sortkeys {

// The position as the keys write it: at least seven digits, zero-padded.
void appendPosition(vb::String& out, int64_t position);

// Compares the key texts t1 + separator + position(p1) and t2 + separator + position(p2):
// negative, 0 or positive.
int compareKeyTexts(vb::StringView t1, int64_t p1, vb::StringView t2, int64_t p2,
                    vb::StringView separator);

// A number rounded to five decimals as the number keys' format rounds it (half away from
// zero on the number's decimal digits).
double roundedToFiveDecimals(double x);

// ---- compact keys for the sorts of large lists ----

// A double as an unsigned number of the same order (-0 as 0).
uint64_t orderedBits(double x);
// The double of such a number.
double numberOfBits(uint64_t bits);

// Code units `from` to `from` + 3 of the key text t + separator + position(p) (0 past its
// end), packed so that comparing two such numbers compares those code units in order.
// Where two prefixes differ, they order the whole key texts.
uint64_t keyPrefix(vb::StringView t, int64_t position, vb::StringView separator, size_t from = 0);

// A key with the element it belongs to: `group` first, then `key`.
struct RadixItem {
    uint64_t key;
    uint32_t index;
    uint8_t group;
};

// A million of them are 16 MB: such a list has a mapping of its own.
using RadixItems = std::vector<RadixItem, vb::LargePageAllocator<RadixItem>>;

// Sorts by (group, key); equal ones keep their order. Linear passes over the bytes that
// vary, so that a million keys cost a few passes rather than twenty comparisons each.
void radixSort(RadixItems& items);

// The order of the key texts texts[i] + separator + position(first + i), ascending, as
// indexes into `texts`.
std::vector<uint32_t> orderOfKeyTexts(const std::vector<vb::StringView>& texts, int64_t first,
                                      vb::StringView separator);

}  // namespace qm::sortkeys
