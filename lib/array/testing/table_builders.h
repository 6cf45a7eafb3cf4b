// Builders of tables for the array library's tests. Header-only, included by tests alone.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/array.h"
#include "runtime/variant.h"

namespace qm::testing {

// A table from its rows, rows and columns counted from `lower` (1: as a range's values).
inline vb::Variant tableOf(const std::vector<std::vector<vb::Variant>>& rows, int32_t lower = 1) {
    const int32_t cols = rows.empty() ? 0 : int32_t(rows.front().size());
    vb::Array t(vb::vbVariant, {vb::Bound{lower, lower + int32_t(rows.size()) - 1},
                                vb::Bound{lower, lower + cols - 1}});
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            t.set(lower + int32_t(r), lower + int32_t(c), rows[r][c]);
    return t;
}

// The elements of a vector, for comparisons.
inline std::vector<vb::Variant> itemsOf(const vb::Variant& v) {
    std::vector<vb::Variant> out;
    if (!v.isArray() || v.array().dims() != 1) return out;
    const vb::Array& a = v.array();
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) out.push_back(a.get(i));
    return out;
}

// The rows of a table, for comparisons.
inline std::vector<std::vector<vb::Variant>> rowsOf(const vb::Variant& v) {
    std::vector<std::vector<vb::Variant>> out;
    if (!v.isArray() || v.array().dims() != 2) return out;
    const vb::Array& a = v.array();
    for (int32_t r = a.lbound(1); r <= a.ubound(1); ++r) {
        std::vector<vb::Variant> row;
        for (int32_t c = a.lbound(2); c <= a.ubound(2); ++c) row.push_back(a.get(r, c));
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace qm::testing
