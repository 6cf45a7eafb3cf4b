// Value helpers of the array library's walks, on top of array_access.h: reads that tell a
// missing position from an Empty one, text forms, and the nested-element test. Internal to
// lib/ (the files library reads its argument lists through `element` too).
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/variant.h"

namespace qm::arrayrules {

// The text form of a value (vb::TryCStr), or the empty text where there is none.
vb::String textOrEmpty(const vb::Variant& v);

// The element at position i of a one-dimensional array value, or nothing when `data` holds
// no array or the position does not exist.
std::optional<vb::Variant> element(const vb::Variant& data, int32_t i);
// The cell (i, j) of a two-dimensional array value, or nothing.
std::optional<vb::Variant> cell(const vb::Variant& data, int32_t i, int32_t j);

// The element (cell) itself where the array lets it be read in place, else a copy held in
// `scratch`; null when it does not exist. For walks over large arrays.
const vb::Variant* peekElement(const vb::Variant& data, int64_t i, vb::Variant& scratch);
const vb::Variant* peekCell(const vb::Variant& data, int64_t i, int64_t j, vb::Variant& scratch);

// The text form of `v` as a view: the text itself for a String, else its CStr held in
// `scratch`. False when it has none.
bool textView(const vb::Variant& v, vb::StringView& view, vb::String& scratch);

// Bounds of dimension `dim` of the array a Variant holds, or nothing (no array, never
// sized, no such dimension).
std::optional<vb::Bound> boundsOf(const vb::Variant& data, int dim = 1);

// An element is entered by the walks that go into nested elements when its type name,
// followed by "!", occurs in "Variant()!String()!Range!Integer()!Long()!Single()!Double()!
// Byte()!List!".
bool isNested(const vb::Variant& v);

// A range's cell values; any other value as it is.
vb::Variant valuesOf(const vb::Variant& data);

}  // namespace qm::arrayrules
