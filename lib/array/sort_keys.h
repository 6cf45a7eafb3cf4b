// The orders of the array library's sorts. Each sort is described by the text keys it would
// hand to an outside component: a key part, a separator and the zero-padded source position.
// These comparators give exactly the order of such whole key texts (UTF-16 code units)
// without building them; equal key parts fall back to the positions as numbers, so that
// lists of ten million values and more keep their source order. Internal to lib/array.
#pragma once

#include <cstdint>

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

}  // namespace qm::sortkeys
