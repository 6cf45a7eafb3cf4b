// The column list of the row sort and of distinct values: a number, a list, a text of
// numbers joined by ",", or column letters, as the vector of column numbers (or entries)
// both read it with; and the row sort's order itself. Internal to lib/array.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "runtime/variant.h"

namespace qm {

std::vector<vb::Variant> sortColumnList(const vb::Variant& spec);

// The order of mySort函数 for a column list (as sortColumnList gives it) and an order code.
struct RowOrder {
    // The source positions, sorted; empty when no key can be made.
    std::vector<int64_t> positions;
    // Text codes on a vector or on one column that reads as a number: the text of each
    // element or cell in the order of `positions` (the empty text where there is none); else
    // empty. Views of the data's
    // own texts or of `owned`: valid while the data is unchanged.
    std::vector<vb::StringView> keyParts;
    std::deque<vb::String> owned;
};
RowOrder sortRows(const vb::Variant& data, const std::vector<vb::Variant>& columns, int16_t code);

}  // namespace qm
