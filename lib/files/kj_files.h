// The helper module kj: the entries of the files layer (row filters over file lists and
// keyed data, the newest file).
#pragma once

#include <cstdint>

#include "runtime/variant.h"

namespace qm::kj {

// The elements of a one-dimensional list that the matcher finds for `filter` under
// `matchMode` (each element tested with its position as the matcher's call counter), as
// the pair (1 to 2) of the values and their positions plus `offset`; with `negate` the
// elements it does not find. Mode 21 with several comma pieces groups the result by piece
// (each element once, under the first piece it contains); without a comma it is mode 2.
// Nothing found: both elements Empty.
vb::Variant MatchRowIndexes(const vb::Variant& list, const vb::Variant& filter, int16_t matchMode = 2,
                            int32_t offset = 0, bool negate = false, int32_t engineMode = 1);

}  // namespace qm::kj
