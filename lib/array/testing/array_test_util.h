// Builders and fakes for the array library's tests. Header-only, included by tests alone.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "lib/array/testing/test_fakes.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/members.h"
#include "runtime/object.h"
#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace qm::testing {

using vb::Array;
using vb::Bound;
using vb::Variant;

// A Variant() table with the rows given, first row at `rowLower`, first column at `colLower`.
inline Variant table(std::initializer_list<std::initializer_list<Variant>> rows, int32_t rowLower = 1,
                     int32_t colLower = 1) {
    const int32_t nr = int32_t(rows.size());
    const int32_t nc = nr ? int32_t(rows.begin()->size()) : 0;
    Array a(vb::vbVariant, {Bound{rowLower, rowLower + nr - 1}, Bound{colLower, colLower + nc - 1}});
    int32_t r = rowLower;
    for (const auto& row : rows) {
        int32_t c = colLower;
        for (const Variant& v : row) a.set(r, c++, v);
        ++r;
    }
    return Variant(std::move(a));
}

// A Variant() vector from `lower`.
inline Variant vecFrom(int32_t lower, std::vector<Variant> items) {
    return Variant(Array::vector(std::move(items), lower));
}

// The bounds of a Variant holding an array, as {lower, upper} per dimension.
inline std::vector<std::pair<int32_t, int32_t>> boundsOf(const Variant& v) {
    std::vector<std::pair<int32_t, int32_t>> out;
    if (!v.isArray()) return out;
    for (const Bound& b : v.array().bounds()) out.emplace_back(b.lower, b.upper);
    return out;
}

using BoundsList = std::vector<std::pair<int32_t, int32_t>>;

// A value written for comparisons that do not care which numeric subtype holds a number:
// "2" for Integer, Long or Double 2, "'text'" for a text, "[a, b]" for a vector (with its
// lower bound when not 0), other values by type name.
inline std::string loose(const Variant& v) {
    if (v.isNumber()) return vb::toUtf8(vb::CStr(v));
    if (v.isString()) return "'" + vb::toUtf8(v.str()) + "'";
    if (v.isArray() && v.array().dims() == 1) {
        const Array& a = v.array();
        std::string out = a.isSized() && a.lbound() != 0 ? "(from " + std::to_string(a.lbound()) + ")[" : "[";
        for (size_t k = 0; k < a.size(); ++k) out += (k ? ", " : "") + loose(a.getLinear(k));
        return out + "]";
    }
    return vb::toUtf8(vb::TypeName(v));
}

// A container read by type name through late-bound members only: "count", the default
// member or "Item"/"getbyindex" by position, "ToArray", "Items".
class FakeContainer : public vb::Object {
public:
    FakeContainer(vb::String type, std::vector<Variant> items) : type_(std::move(type)), items_(std::move(items)) {}
    vb::String typeName() const override { return type_; }
    Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        auto is = [&](const char16_t* n) { return vb::equalsIgnoreCase(name, n); };
        if (is(u"count")) return Variant(int32_t(items_.size()));
        if (is(u"ToArray") || is(u"Items")) return Variant(Array::vector(items_));
        if (name.empty() || is(u"Item") || is(u"getbyindex")) {
            const int32_t k = vb::CLng(vb::argAt(args, 0));
            const int32_t base = type_ == u"Collection" ? 1 : 0;
            if (k - base < 0 || size_t(k - base) >= items_.size()) vb::raise(vb::err::SubscriptOutOfRange);
            return items_[size_t(k - base)];
        }
        return Object::invoke(name, kind, args);
    }

private:
    vb::String type_;
    std::vector<Variant> items_;
};

inline Variant container(vb::String type, std::vector<Variant> items) {
    return Variant(vb::makeRef<FakeContainer>(std::move(type), std::move(items)));
}

}  // namespace qm::testing
