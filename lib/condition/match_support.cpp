/*
 * Shared helpers of the matchers: valueList turns any value into a flat list of values, and
 * splitAndExpand turns condition text into terms, reporting through combination whether commas (1)
 * or semicolons (2) separated them, which fuzzy_match stores beside the terms. Commas take
 * precedence, so semicolons in comma-separated text stay inside terms.
 */
#include "lib/condition/match_support.h"

#include "lib/array/my_array.h"
#include "lib/files/kj_text.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::Variant;

std::vector<Variant> valueList(const Variant& values) {
    std::vector<Variant> out;
    if (!values.isArray()) {
        // A non-array, Empty included, becomes a one-item list.
        out.push_back(values);
        return out;
    }
    // An array without bounds holds no values.
    vb::resume([&] {
        // Column 1 of a table, a vector as it is, as one-dimensional values.
        const Variant v = kj::GetSimpleArray1D(Variant(values), 1, 2, 1, 1);
        if (!v.isArray()) {
            out.push_back(v);
            return;
        }
        const vb::Array& a = v.array();
        // A result with more than one dimension yields no values.
        if (a.dims() != 1) return;
        out.reserve(a.size());
        for (int32_t k = a.lbound(); k <= a.ubound(); ++k) out.push_back(a.get(k));
    });
    return out;
}

std::vector<String> splitAndExpand(const String& text, int& combination) {
    Variant parts;
    combination = 1;
    if (text.find(u',') != String::npos) {
        parts = vb::Split(text, u",");
    } else if (text.find(u';') != String::npos) {
        parts = vb::Split(text, u";");
        combination = 2;
    } else {
        parts = vb::Array::strings({text});
    }
    const Variant items = myArray().get_Array_解析待查询数据(parts, 1);
    std::vector<String> terms;
    const vb::Array& a = items.array();
    terms.reserve(a.size());
    for (size_t k = 0; k < a.size(); ++k) terms.push_back(vb::TextOf(a.getLinear(k)));
    return terms;
}

}  // namespace qm
