// What a list control of ours can hand over in one call. The list routines read any form's
// lists late-bound, two calls a row; a control that offers this is read at once instead,
// with the same result (a long download list is read on every click).
#pragma once

#include <vector>

#include "runtime/variant.h"

namespace qm {

class ListRowSource {
public:
    // Every row's text and whether it is selected (checked, in a list with boxes), in row
    // order; `selected` gets one entry per row.
    virtual void readRows(std::vector<vb::Variant>& texts, std::vector<char>& selected) const = 0;

protected:
    ~ListRowSource() = default;
};

}  // namespace qm
