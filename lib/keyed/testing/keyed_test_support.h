// Keys for the hash table's tests that land on a chosen home slot. Header-only, for tests.
#pragma once

#include <cstdint>

#include "lib/keyed/my_hash_table.h"
#include "runtime/string.h"

namespace qm {

// A key of two code units whose home slot is `slot`; `variant` picks another such key
// (variants 0 to about 900 are distinct keys with the same home slot).
//
// A first unit u gives the hash 177,573 + u (u read as a signed 16-bit number), and the
// second unit v then gives (h × 33 + v) mod capacity. With u and v over all 65,536 units,
// h × 33 + v covers every number from 4,745,797 to 6,974,987, a stretch longer than the
// capacity: every slot is reached, through h = the nearest whole number to T / 33 for
// T = slot + k × capacity.
inline vb::String keyWithHomeSlot(int32_t slot, int32_t variant) {
    const int64_t n = MyHashTable::kCapacity;
    for (int64_t t = slot; t <= 7000000; t += n) {
        const int64_t h = (t + 16) / 33 + variant;
        const int64_t u = h - 177573;
        const int64_t v = t - 33 * h;
        if (u >= -32768 && u <= 32767 && v >= -32768 && v <= 32767)
            return vb::String{char16_t(uint16_t(int16_t(u))), char16_t(uint16_t(int16_t(v)))};
    }
    return {};
}

inline vb::String keyForSlot(int32_t slot) { return keyWithHomeSlot(slot, 0); }

}  // namespace qm
