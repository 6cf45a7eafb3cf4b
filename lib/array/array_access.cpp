/*
 * Implements the shared array helpers. Each read of a cell, a bound or a host object's type name
 * runs inside vb::valueOr or vb::resume, so a run-time error becomes false, Empty or an array
 * without bounds instead of propagating. cellAt and setCell ask addressable first, which checks
 * the dimension count and the bounds, so their narrowing casts to int32_t only see subscripts that
 * already lie inside a Long bound. The allocate overloads check the order and the Long range of
 * the bounds before handing them to vb::Array.
 */
#include "lib/array/array_access.h"

#include <limits>

#include "runtime/resume.h"

namespace qm::arr {

bool hasTypeName(const vb::Variant& v, vb::StringView name) {
    if (!v.isObject() || v.isNothing()) return false;
    // The type-name read runs under valueOr, so an object that raises while answering counts as no
    // match.
    return vb::valueOr([&] { return v.objectPtr()->typeName() == name; }, false);
}

vb::Variant rangeValue(const vb::Variant& range) {
    return vb::callByName(range, u"Value", vb::CallKind::Get, {});
}

namespace {

bool inside(const vb::Bound& b, int64_t i) noexcept { return i >= b.lower && i <= b.upper; }

bool fitsLong(int64_t v) noexcept {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

bool addressable(const vb::Array& a, int64_t i) noexcept {
    // A wrong dimension count or an array without bounds is rejected before any bound is read.
    if (a.dims() != 1 || a.empty()) return false;
    return vb::valueOr([&] { return inside(a.bound(1), i); }, false);
}

bool addressable(const vb::Array& a, int64_t i, int64_t j) noexcept {
    if (a.dims() != 2 || a.empty()) return false;
    return vb::valueOr([&] { return inside(a.bound(1), i) && inside(a.bound(2), j); }, false);
}

vb::Variant cellAt(const vb::Array& a, int64_t i) {
    if (!addressable(a, i)) return {};
    return a.get(int32_t(i));
}

vb::Variant cellAt(const vb::Array& a, int64_t i, int64_t j) {
    if (!addressable(a, i, j)) return {};
    return a.get(int32_t(i), int32_t(j));
}

bool setCell(vb::Array& a, int64_t i, vb::Variant v) {
    if (!addressable(a, i)) return false;
    // False when a typed array refused the value.
    return vb::resume([&] { a.set(int32_t(i), std::move(v)); });
}

bool setCell(vb::Array& a, int64_t i, int64_t j, vb::Variant v) {
    if (!addressable(a, i, j)) return false;
    return vb::resume([&] { a.set(int32_t(i), int32_t(j), std::move(v)); });
}

vb::Array allocate(int64_t lower, int64_t upper) {
    // Example: allocate(0, -1), which the nested shapes ask for when there are zero entries, gives
    // the array without bounds rather than raising.
    if (upper < lower || !fitsLong(lower) || !fitsLong(upper)) return vb::Array(vb::vbVariant);
    return vb::valueOr([&] { return vb::Array(vb::vbVariant, {vb::Bound{int32_t(lower), int32_t(upper)}}); },
                       vb::Array(vb::vbVariant));
}

vb::Array allocate(int64_t rowLower, int64_t rowUpper, int64_t colLower, int64_t colUpper) {
    if (rowUpper < rowLower || colUpper < colLower) return vb::Array(vb::vbVariant);
    if (!fitsLong(rowLower) || !fitsLong(rowUpper) || !fitsLong(colLower) || !fitsLong(colUpper))
        return vb::Array(vb::vbVariant);
    return vb::valueOr(
        [&] {
            return vb::Array(vb::vbVariant, {vb::Bound{int32_t(rowLower), int32_t(rowUpper)},
                                             vb::Bound{int32_t(colLower), int32_t(colUpper)}});
        },
        vb::Array(vb::vbVariant));
}

int64_t extent(const vb::Array& a, int dim) noexcept {
    if (dim < 1 || dim > a.dims()) return -1;
    // Example: extent on a vector with dim 2 returns -1 from the range check, without touching the
    // array.
    return vb::valueOr([&] { return a.bound(dim).count(); }, int64_t(-1));
}

}  // namespace qm::arr
