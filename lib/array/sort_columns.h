// The column list of the row sort and of distinct values: a number, a list, a text of
// numbers joined by ",", or column letters, as the vector of column numbers (or entries)
// both read it with. Internal to lib/array.
#pragma once

#include <vector>

#include "runtime/variant.h"

namespace qm {

std::vector<vb::Variant> sortColumnList(const vb::Variant& spec);

}  // namespace qm
