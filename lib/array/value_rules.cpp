#include "lib/array/value_rules.h"

#include "runtime/convert.h"
#include "runtime/error.h"

namespace qm::arrayrules {

std::optional<vb::String> textForm(const vb::Variant& v) {
    try {
        return vb::CStr(v);
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

vb::String textOrEmpty(const vb::Variant& v) {
    std::optional<vb::String> t = textForm(v);
    return t ? std::move(*t) : vb::String();
}

std::optional<vb::Variant> element(const vb::Variant& data, int32_t i) {
    if (!data.isArray()) return std::nullopt;
    const vb::Array& a = data.array();
    if (a.dims() != 1) return std::nullopt;
    const vb::Bound b = a.bound(1);
    if (i < b.lower || i > b.upper) return std::nullopt;
    return a.get(i);
}

std::optional<vb::Variant> cell(const vb::Variant& data, int32_t i, int32_t j) {
    if (!data.isArray()) return std::nullopt;
    const vb::Array& a = data.array();
    if (a.dims() != 2) return std::nullopt;
    const vb::Bound r = a.bound(1), c = a.bound(2);
    if (i < r.lower || i > r.upper || j < c.lower || j > c.upper) return std::nullopt;
    return a.get(i, j);
}

std::optional<vb::Bound> boundsOf(const vb::Variant& data, int dim) {
    if (!data.isArray()) return std::nullopt;
    const vb::Array& a = data.array();
    if (dim < 1 || dim > a.dims()) return std::nullopt;
    return a.bound(dim);
}

bool isNested(const vb::Variant& v) {
    if (v.isArray()) {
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
    if (v.isObject() && !v.isNothing()) {
        try {
            const vb::String name = v.objectPtr()->typeName();
            return name == u"Range" || name == u"List";
        } catch (const vb::Error&) {
            return false;
        }
    }
    return false;
}

vb::Variant valuesOf(const vb::Variant& data) {
    if (data.isObject() && !data.isNothing()) {
        try {
            if (data.objectPtr()->typeName() == u"Range")
                return vb::callByName(data, u"Value", vb::CallKind::Get, {});
        } catch (const vb::Error&) {
            return {};
        }
    }
    return data;
}

}  // namespace qm::arrayrules
