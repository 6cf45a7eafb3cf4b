// The library's debug print: a value, or two side by side, as lines of text.
#include <string>
#include <vector>

#include "comlib/my_dll.h"
#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// The type names that render as arrays.
bool isArrayTypeName(vb::StringView name) {
    static constexpr vb::StringView names[] = {u"Variant()", u"String()", u"Range",  u"Integer()",
                                               u"Long()",    u"Single()", u"Double()", u"Byte()"};
    for (vb::StringView n : names)
        if (n == name) return true;
    return false;
}

vb::String typeNameOf(const vb::Variant& v) {
    return vb::valueOr([&] { return vb::TypeName(v); }, vb::String());
}

}  // namespace

namespace {

struct Renderer {
    MyDll& dll;

    // One element: an array (of the listed kinds) as its values joined by "|", anything
    // else its text ("" where it has none).
    vb::String elementText(const vb::Variant& x) {
        if (!isArrayTypeName(typeNameOf(x))) return vb::TextOf(x);
        vb::String out;
        vb::resume([&] {
            const vb::Variant values = dll.get_取得一维数组(x);
            if (!values.isArray() || !values.array().isSized()) return;
            const vb::Array& a = values.array();
            for (int32_t i = a.lbound(); i <= a.ubound(); ++i) {
                if (i != a.lbound()) out += u'|';
                out += vb::TextOf(a.get(i));
            }
        });
        return out;
    }

    // The element at position i of a vector (or the cell (i, j) of a table); "" where the
    // value has none.
    vb::String at(const vb::Variant& v, int32_t i) {
        if (!v.isArray()) return vb::String();
        return elementText(arr::cellAt(v.array(), i));
    }
    vb::String rowOf(const vb::Variant& v, int32_t i, const vb::Bound& cols) {
        vb::String line;
        for (int32_t j = cols.lower; j <= cols.upper; ++j) {
            if (v.isArray()) line += elementText(arr::cellAt(v.array(), i, j));
            line += u' ';
        }
        return vb::Trim(line);
    }

    // What enumerating a value gives: a collection's items, a dictionary's keys, a list's
    // entries, an array's elements in storage order. Nothing for what cannot be enumerated.
    std::vector<vb::Variant> enumerated(const vb::Variant& v) {
        std::vector<vb::Variant> out;
        if (v.isArray()) {
            for (size_t k = 0; k < v.array().size(); ++k) out.push_back(v.array().getLinear(k));
            return out;
        }
        if (!v.isObject() || v.isNothing()) return out;
        vb::resume([&] {
            if (typeNameOf(v) == u"Dictionary") {
                const vb::Variant keys = vb::callByName(v, u"Keys", vb::CallKind::Method, {});
                if (keys.isArray())
                    for (size_t k = 0; k < keys.array().size(); ++k) out.push_back(keys.array().getLinear(k));
                return;
            }
            const int32_t n = vb::CLng(vb::callByName(v, u"Count", vb::CallKind::Get, {}));
            for (int32_t i = 1; i <= n; ++i)
                out.push_back(vb::callByName(v, u"Item", vb::CallKind::Get, {vb::Variant(i)}));
        });
        return out;
    }

    std::vector<vb::String> lines(const vb::Variant& data, const vb::Variant* second) {
        std::vector<vb::String> out;
        int16_t kind = myArray().arr_is_1维or2维(data);
        vb::Variant work = data;
        if (arr::isRange(data)) {
            kind = 2;
            work = vb::valueOr([&] { return arr::rangeValue(data); }, vb::Variant());
        }
        const vb::String type = typeNameOf(work);
        auto scalar = [&] {
            vb::String line = vb::TextOf(work);
            if (second) line += u" " + vb::TextOf(*second);
            out.push_back(std::move(line));
        };
        if (isArrayTypeName(type)) {
            if (!work.isArray() || !work.array().isSized()) return out;
            const vb::Array& a = work.array();
            if (kind == 1) {
                for (int32_t i = a.lbound(); i <= a.ubound(); ++i)
                    out.push_back(second ? at(work, i) + u" " + at(*second, i) : at(work, i));
            } else if (kind == 2 && a.dims() == 2) {
                const vb::Bound cols = a.bound(2);
                for (int32_t i = a.lbound(1); i <= a.ubound(1); ++i)
                    out.push_back(second ? rowOf(work, i, cols) + u" " + rowOf(*second, i, cols) : rowOf(work, i, cols));
            }
            return out;
        }
        if (type == u"String" || type == u"Date" || type == u"Boolean") {
            scalar();
            return out;
        }
        // A number is recognised by its type (the library once asked the spreadsheet
        // host's IsNumber, and every number rendered as "" where there was none).
        if (work.isNumber()) {
            scalar();
            return out;
        }
        const std::vector<vb::Variant> items = enumerated(work);
        if (!second) {
            for (const vb::Variant& item : items) out.push_back(elementText(item));
        } else {
            for (size_t i = 0; i < items.size(); ++i)
                out.push_back(elementText(items[i]) + u" " + at(*second, int32_t(i)));
        }
        return out;
    }
};

}  // namespace

vb::Variant MyDll::debug_print(const vb::Variant& data, const vb::Variant& data_2, int16_t mode) {
    if (mode != 2) return {};
    Renderer r{*this};
    const std::vector<vb::String> lines = r.lines(data, data_2.isMissing() ? nullptr : &data_2);
    vb::String text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += u'\n';
        text += lines[i];
    }
    return vb::Variant(std::move(text));
}

vb::Variant MyDll::dp(const vb::Variant& data, const vb::Variant& data_2, const vb::Variant&, int16_t mode) {
    return debug_print(data, data_2, mode);
}

}  // namespace qm
