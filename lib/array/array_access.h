// Small helpers the array library's routines share: reading cells that may not exist
// without raising, recognising host objects by their type name, and building the usual
// result shapes. Internal to lib/ (the library folders include it; callers outside use the
// members of MyArray).
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/array.h"
#include "runtime/variant.h"

namespace qm::arr {

// True when `v` holds an object (not Nothing) whose type name is `name`; an object that
// raises a run-time error when asked for its type name is none of them.
bool hasTypeName(const vb::Variant& v, vb::StringView name);
inline bool isRange(const vb::Variant& v) { return hasTypeName(v, u"Range"); }
inline bool isList(const vb::Variant& v) { return hasTypeName(v, u"List"); }

// A range's Value, read once. Raises what the host raises.
vb::Variant rangeValue(const vb::Variant& range);

// Whether the subscripts address an element of `a` (same number of dimensions, inside the
// bounds). Never raises.
bool addressable(const vb::Array& a, int64_t i) noexcept;
bool addressable(const vb::Array& a, int64_t i, int64_t j) noexcept;

// The element at the subscripts, or Empty where VB's read would fail (a subscript outside
// the bounds, the wrong number of dimensions: a three-dimensional array read with two).
vb::Variant cellAt(const vb::Array& a, int64_t i);
vb::Variant cellAt(const vb::Array& a, int64_t i, int64_t j);

// Writes the element when it exists; a write that VB would refuse is skipped. Returns
// whether it was written.
bool setCell(vb::Array& a, int64_t i, vb::Variant v);
bool setCell(vb::Array& a, int64_t i, int64_t j, vb::Variant v);

// An array value without bounds: the "no result" of many routines (ArrayKind -1).
inline vb::Variant unallocated() { return vb::Variant(vb::Array(vb::vbVariant)); }

// A Variant() with the given bounds, or an array without bounds when VB's ReDim would
// refuse them (an upper bound below the lower one, beyond Long, too large to allocate).
vb::Array allocate(int64_t lower, int64_t upper);
vb::Array allocate(int64_t rowLower, int64_t rowUpper, int64_t colLower, int64_t colUpper);

// A zero-based Variant() of the values.
inline vb::Variant vectorOf(std::vector<vb::Variant> values) {
    return vb::Variant(vb::Array::vector(std::move(values)));
}

// A Variant() of two values at `lower` and `lower` + 1: the "array 1 to 2" of data and
// positions that filters and sorts return, and the two halves of a cut text.
inline vb::Variant pairOf(vb::Variant first, vb::Variant second, int32_t lower = 1) {
    std::vector<vb::Variant> two;
    two.reserve(2);
    two.push_back(std::move(first));
    two.push_back(std::move(second));
    return vb::Variant(vb::Array::vector(std::move(two), lower));
}

// The number of elements of dimension `dim` (upper - lower + 1), or -1 when it cannot be
// read.
int64_t extent(const vb::Array& a, int dim = 1) noexcept;

}  // namespace qm::arr
