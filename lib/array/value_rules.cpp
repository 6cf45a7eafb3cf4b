/*
 * Each read checks that the Variant holds an array and that arr::addressable accepts the position
 * before touching it, so callers get nullopt or null instead of an error. The peek functions avoid
 * a copy by returning a pointer into the array through cat(), except for Byte arrays, whose
 * element is copied into the caller's scratch. That pointer refers either to storage of `data` or
 * to `scratch`, so it must not outlive or survive a change to either.
 */
#include "lib/array/value_rules.h"

#include "lib/array/array_access.h"

#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm::arrayrules {

vb::String textOrEmpty(const vb::Variant& v) { return vb::TryCStr(v).value_or(vb::String()); }

std::optional<vb::Variant> element(const vb::Variant& data, int32_t i) {
    if (!data.isArray() || !arr::addressable(data.array(), i)) return std::nullopt;
    return arr::cellAt(data.array(), i);
}

std::optional<vb::Variant> cell(const vb::Variant& data, int32_t i, int32_t j) {
    if (!data.isArray() || !arr::addressable(data.array(), i, j)) return std::nullopt;
    return arr::cellAt(data.array(), i, j);
}

const vb::Variant* peekElement(const vb::Variant& data, int64_t i, vb::Variant& scratch) {
    if (!data.isArray() || !arr::addressable(data.array(), i)) return nullptr;
    const vb::Array& a = data.array();
    // Byte elements are read by get() into scratch; every other element type is returned in place
    // by cat().
    if (a.elemType() == vb::vbByte) {
        scratch = a.get(int32_t(i));
        return &scratch;
    }
    return &a.cat(int32_t(i));
}

const vb::Variant* peekCell(const vb::Variant& data, int64_t i, int64_t j, vb::Variant& scratch) {
    if (!data.isArray() || !arr::addressable(data.array(), i, j)) return nullptr;
    const vb::Array& a = data.array();
    if (a.elemType() == vb::vbByte) {
        scratch = a.get(int32_t(i), int32_t(j));
        return &scratch;
    }
    return &a.cat(int32_t(i), int32_t(j));
}

// For a String the view points into v's own text, so v must outlive it; other values keep their
// converted text in scratch.
bool textView(const vb::Variant& v, vb::StringView& view, vb::String& scratch) {
    if (v.isString()) {
        view = v.str();
        return true;
    }
    std::optional<vb::String> t = vb::TryCStr(v);
    if (!t) return false;
    scratch = std::move(*t);
    view = scratch;
    return true;
}

std::optional<vb::Bound> boundsOf(const vb::Variant& data, int dim) {
    if (!data.isArray()) return std::nullopt;
    const vb::Array& a = data.array();
    // Dimensions are counted from 1, so dim 0 or any dim above dims() gives nothing.
    if (dim < 1 || dim > a.dims()) return std::nullopt;
    return a.bound(dim);
}

bool isNested(const vb::Variant& v) {
    if (v.isArray()) {
        // Arrays of any element type other than these seven, such as Boolean or Date, are not
        // entered.
        switch (v.array().elemType()) {
            case vb::vbVariant:
            case vb::vbString:
            case vb::vbInteger:
            case vb::vbLong:
            case vb::vbSingle:
            case vb::vbDouble:
            case vb::vbByte:
                return true;
            default:
                return false;
        }
    }
    return arr::isRange(v) || arr::isList(v);
}

vb::Variant valuesOf(const vb::Variant& data) {
    if (!arr::isRange(data)) return data;
    // A range whose values cannot be read gives Empty instead of raising.
    return vb::valueOr([&] { return arr::rangeValue(data); }, vb::Variant());
}

}  // namespace qm::arrayrules
