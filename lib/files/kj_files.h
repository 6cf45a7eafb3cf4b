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

// The rows of a table (by the cell in `keyColumn`) or the elements of a list whose key the
// matcher finds for `filter` under `matchMode` (a mode of two or more digits ending in 9 is
// that mode without the 9, negated), with their positions plus `offset`: the pair (1 to 2)
// with returnMode 1, else the kept rows written into `data` and Empty. Lists go through
// MatchRowIndexes; tables through the hash table (engine 1) or the criteria filter (any
// other engine; always for mode 21). A range is replaced by its values in `data`.
vb::Variant FilterRowsByKeys(vb::Variant& data, const vb::Variant& filter, int16_t keyColumn = 1,
                             int16_t matchMode = 2, int16_t returnMode = 1, bool negate = false, int32_t engine = 2,
                             int32_t offset = 0);

// The newest file of a folder whose name matches `pattern` under `matchMode`: with a digit
// rule (`dateRule` 1 to 10, 5 the largest run of digits) the file chosen by the digits in
// the names (files only, temporary office files dropped, full path with `fullPath`); with
// rule 0 the matching entries of list kind `listKind`, newest creation time first (ties by
// name ignoring case), as a list from 0, or Empty.
vb::Variant GetNewestFile(const vb::String& folder, const vb::String& pattern, int16_t listKind = 1,
                          const vb::Variant& matchMode = vb::Variant(int16_t(2)), bool fullPath = false,
                          int32_t dateRule = 0);

}  // namespace qm::kj
