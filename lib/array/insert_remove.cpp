// Inserting and removing single elements: myUnshift, myShift, myUnshift函数, myShift函数.
#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// Whether an element passes the position test `No` against the pattern. Texts are compared
// exactly; a test that cannot be evaluated (an element without a text form, a text that is
// no number for codes 4 to 7) does not pass.
bool passes(const vb::Variant& element, const vb::String& pattern, int16_t No) {
    if (element.isArray() || element.isNull()) return false;
    std::optional<vb::String> e;
    vb::resume([&] { e = vb::CStr(element); });
    if (!e) return false;
    auto number = [](const vb::Variant& v) -> std::optional<double> {
        std::optional<double> d;
        vb::resume([&] { d = vb::CDbl(v); });
        return d;
    };
    switch (No) {
        case 1: return *e == pattern;
        case 2: return e->find(pattern) != vb::String::npos;
        case 4:
        case 5: {
            const auto p = number(vb::Variant(pattern));
            if (!p) return false;
            return No == 4 ? double(e->size()) > *p : double(e->size()) < *p;
        }
        case 6:
        case 7: {
            const auto p = number(vb::Variant(pattern));
            const auto v = number(vb::Variant(*e));
            if (!p || !v) return false;
            return No == 6 ? *v > *p : *v < *p;
        }
        case 8: return e->size() >= pattern.size() && e->compare(0, pattern.size(), pattern) == 0;
        case 9:
            return e->size() >= pattern.size() &&
                   e->compare(e->size() - pattern.size(), pattern.size(), pattern) == 0;
        default: return false;
    }
}

// The first position from 0 to n whose element passes, or nullopt.
std::optional<int64_t> firstPassing(const vb::Array& a, int64_t n, const vb::String& pattern, int16_t No) {
    for (int64_t i = 0; i <= n; ++i)
        if (passes(arr::cellAt(a, i), pattern, No)) return i;
    return std::nullopt;
}

// The upper bound of a list: -1 for one never sized (nothing to read, nothing to lose).
std::optional<int64_t> upperOfList(const vb::Variant& data) {
    if (!data.isArray() || data.array().dims() > 1) return std::nullopt;
    if (!data.array().isSized()) return -1;
    return data.array().ubound(1);
}

// A text index's pattern and whether the element goes after the match ("-" in front).
void readTextIndex(vb::StringView index, vb::String& pattern, bool& after) {
    after = false;
    pattern = index;
    if (index.rfind(u"\\-", 0) == 0) {
        pattern = index.substr(1);  // "\-" stands for a literal leading "-"
    } else if (index.rfind(u"-", 0) == 0) {
        pattern = index.substr(1);
        after = true;
    }
}

// data(0 .. n) with `value` at p (0 <= p <= n + 1).
vb::Variant insertedAt(const vb::Array& a, int64_t n, int64_t p, const vb::Variant& value) {
    std::vector<vb::Variant> out;
    out.reserve(size_t(n + 2));
    for (int64_t i = 0; i < p; ++i) out.push_back(arr::cellAt(a, i));
    out.push_back(value);
    for (int64_t i = p; i <= n; ++i) out.push_back(arr::cellAt(a, i));
    return arr::vectorOf(std::move(out));
}

// Delivery of the insert and remove routines: 1 returns the list, any other value writes it
// into the caller's variable.
vb::Variant deliver(vb::Variant& data, vb::Variant result, int16_t code) {
    if (code == 1) return result;
    data = std::move(result);
    return {};
}

// The texts of an array's elements, storage order, without the first.
vb::Variant textsWithoutFirst(const vb::Variant& data) {
    std::vector<vb::String> texts;
    if (data.isArray()) {
        const vb::Array& a = data.array();
        for (size_t k = 1; k < a.size(); ++k) texts.push_back(vb::TextOf(a.getLinear(k)));
    }
    return vb::Variant(vb::Array::strings(std::move(texts)));
}

}  // namespace

vb::Variant MyArray::myUnshift(vb::Variant& data, const vb::Variant& arg, const vb::Variant& index, int16_t No,
                               int16_t No2) {
    if (data.isMissing()) return {};
    // Empty is a list without elements; any other value that is not a list stays as it is.
    const std::optional<int64_t> upper = data.isEmpty() ? std::optional<int64_t>(-1) : upperOfList(data);
    if (!upper) return data;
    const int64_t n = *upper;
    const vb::Array a = data.isArray() ? data.array() : vb::Array(vb::vbVariant);

    int64_t p = 0;
    if (index.isString()) {
        vb::String pattern;
        bool after = false;
        readTextIndex(index.str(), pattern, after);
        const std::optional<int64_t> hit = firstPassing(a, n, pattern, No);
        if (!hit) return data;
        p = *hit + (after ? 1 : 0);
    } else {
        int32_t i = 0;
        if (!vb::resume([&] { i = vb::CLng(index); })) return data;
        p = i < 0 ? int64_t(i) + n + 2 : i;
    }
    // A position outside the list leaves it unchanged, as when no element passes.
    if (p < 0 || p > n + 1) return data;
    return deliver(data, insertedAt(a, n, p, arg), No2);
}

vb::Variant MyArray::myShift(vb::Variant& data, const vb::Variant& index, int16_t No, int16_t No2) {
    const std::optional<int64_t> upper = upperOfList(data);
    if (!upper) return data;
    const int64_t n = *upper;
    const vb::Array& a = data.array();

    int64_t p = 0;
    if (index.isString()) {
        const std::optional<int64_t> hit = firstPassing(a, n, vb::String(index.str()), No);
        if (!hit) return data;
        p = *hit;
    } else {
        int32_t i = 0;
        if (!vb::resume([&] { i = vb::CLng(index); })) return data;
        p = i < 0 ? n + 1 + i : i;
    }
    if (p < 0 || p > n) return data;
    if (n == 0) return deliver(data, vb::Variant(), No2);  // the only element removed

    std::vector<vb::Variant> out;
    out.reserve(size_t(n));
    for (int64_t i = 0; i <= n; ++i)
        if (i != p) out.push_back(arr::cellAt(a, i));
    return deliver(data, arr::vectorOf(std::move(out)), No2);
}

vb::Variant MyArray::myUnshift函数(vb::Variant& data, const vb::String& str_分隔符, const vb::String& text,
                                   int32_t& index, int16_t No) {
    vb::Variant result;
    if (data.isEmpty()) {
        result = arr::vectorOf({vb::Variant(text)});
    } else if (data.isString()) {
        // The text always goes in front.
        result = vb::Variant(vb::Split(text + str_分隔符 + data.str(), str_分隔符));
    } else {
        const std::optional<int64_t> upper = upperOfList(data);
        if (!upper) return data;
        const int64_t n = *upper;
        if (index < 0) index = int32_t(std::max<int64_t>(int64_t(index) + n + 2, INT32_MIN));
        if (index > n + 1 || index < 0) return data;  // outside the list: unchanged
        const vb::Array a = data.isArray() ? data.array() : vb::Array(vb::vbVariant);
        result = insertedAt(a, n, index, vb::Variant(text));
    }
    return deliver(data, std::move(result), No);
}

vb::Variant MyArray::myUnshift函数(vb::Variant& data, const vb::String& str_分隔符, const vb::String& text,
                                   int32_t&& index, int16_t No) {
    int32_t position = index;
    return myUnshift函数(data, str_分隔符, text, position, No);
}

vb::Variant MyArray::myShift函数(const vb::Variant& data, const vb::String& str_分隔符) {
    if (data.isString()) {
        const vb::StringView text = data.str();
        const int32_t at = vb::InStr(text, str_分隔符);
        if (at == 0) return vb::Variant(vb::Split(text, str_分隔符));
        return vb::Variant(vb::Split(vb::Mid(text, at + int32_t(str_分隔符.size())), str_分隔符));
    }
    // Every element but the first as text; an element keeps its separators.
    return textsWithoutFirst(data);
}

}  // namespace qm
