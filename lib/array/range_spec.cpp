// Reading row and column specifications ("A,3，5：h,B:5", "+3", "-2", "2:", "B:D", "A&C", or an
// array of positions): get_arr_字母数字区间解析.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/files/my_class_files.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

const vb::String kSampleSpec = u"A,3，5：h,B:5";

vb::Variant col(const vb::String& text, int16_t mode, int16_t offset) {
    return vb::valueOr([&] { return myClassFiles().col(vb::Variant(text), mode, offset); }, vb::Variant());
}

// A number made whole, halves to even; nothing for a value that is no number or lies
// outside the Long range.
std::optional<int64_t> wholeNumber(const vb::Variant& v) {
    std::optional<double> d;
    vb::resume([&] { d = vb::CDbl(v); });
    if (!d || !std::isfinite(*d)) return std::nullopt;
    const double r = std::nearbyint(*d);
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return int64_t(r);
}

// A run of numbers from..to, each plus the offset, appended; nothing when the run is longer
// than a sequence may be or its numbers leave the Long range.
void appendRun(std::vector<vb::Variant>& out, int64_t from, int64_t to, int64_t offset) {
    if (from > to || to - from + 1 > MyArray::kMaxGeneratedEntries) return;
    if (from + offset < std::numeric_limits<int32_t>::min() || to + offset > std::numeric_limits<int32_t>::max())
        return;
    out.reserve(out.size() + size_t(to - from + 1));
    for (int64_t k = from; k <= to; ++k) out.emplace_back(int32_t(k + offset));
}

// A range end: empty gives `ifEmpty`; a negative number counts from the end; another number
// is made whole; anything else is read as column letters or a cell address.
std::optional<int64_t> rangeEnd(const vb::String& text, int64_t ifEmpty, int64_t count) {
    if (text.empty()) return ifEmpty;
    const vb::Variant v(text);
    if (vb::IsNumeric(v)) {
        const std::optional<int64_t> n = wholeNumber(v);
        if (!n) return std::nullopt;
        std::optional<double> d;
        vb::resume([&] { d = vb::CDbl(v); });
        return d && *d < 0 ? *n + count + 1 : *n;
    }
    return wholeNumber(col(text, 2, 0));
}

vb::String replaceAll(vb::String s, vb::StringView from, vb::StringView to) {
    return vb::Replace(s, from, to);
}

}  // namespace

vb::Variant MyArray::get_arr_字母数字区间解析(vb::Variant& colS, int32_t RC_负索引用, int16_t num_修正) {
    const int64_t C = RC_负索引用, o = num_修正;

    // 1. An array: its items, letters converted to column numbers, no offset, no count.
    if (colS.isArray()) {
        vb::Variant list = array_(colS);
        if (!list.isArray() || list.array().dims() != 1 || list.array().empty()) return list;
        vb::Array& a = list.arrayMut();
        const vb::Bound b = a.bound(1);
        for (int64_t k = b.lower; k <= b.upper; ++k) {
            const vb::Variant item = a.get(int32_t(k));
            if (vb::IsNumeric(item) && !item.isArray()) continue;
            // An item that is an array or an object counts as the empty text.
            const vb::String text = item.isArray() || item.isObject() ? vb::String() : vb::TextOf(item);
            arr::setCell(a, k, col(text, 2, 0));
        }
        return list;
    }

    // 2. The whole dimension: C numbers from |offset|, also left in the caller's variable.
    const bool emptySpec = colS.isEmpty() || (colS.isString() && colS.str().empty());
    if ((emptySpec || (colS.isString() && colS.str() == kSampleSpec)) && C > 0) {
        vb::Variant all = get_Array创建数组(RC_负索引用, int32_t(o < 0 ? -o : o), 1, {}, 1, 1);
        colS = all;
        return all;
    }

    // 3. The text with its full-width marks replaced, also in the caller's variable.
    std::optional<vb::String> spec;
    vb::resume([&] { spec = vb::CStr(colS); });
    if (!spec) return {};
    vb::String text = replaceAll(replaceAll(*spec, u"：", u":"), u"，", u",");
    if (colS.isString()) colS = vb::Variant(text);

    const bool hasColon = text.find(u':') != vb::String::npos;
    const bool hasComma = text.find(u',') != vb::String::npos;

    // 4 and 5. "+n" the first n, "-n" the last n of the count; the whole text is one number.
    if (!hasColon && !text.empty() && (text[0] == u'+' || text[0] == u'-')) {
        std::optional<double> d;
        vb::resume([&] { d = vb::CDbl(vb::Variant(text)); });
        if (!d || !std::isfinite(*d)) return {};
        const double whole = std::nearbyint(std::fabs(*d));
        if (whole < 1 || whole > kMaxGeneratedEntries) return {};
        const int64_t n = int64_t(whole);
        std::vector<vb::Variant> out;
        if (text[0] == u'+') appendRun(out, 1, n, o);
        else appendRun(out, C - n + 1, C, o);
        return out.empty() ? vb::Variant() : arr::vectorOf(std::move(out));
    }

    // 6. A list: items cut at ","; ranges expanded, other items through the column routine.
    if (hasComma || hasColon) {
        std::vector<vb::Variant> out;
        for (const vb::String& item : [&] {
                 std::vector<vb::String> items;
                 const vb::Array parts = vb::Split(text, u",");
                 for (size_t k = 0; k < parts.size(); ++k) items.emplace_back(parts.getLinear(k).str());
                 return items;
             }()) {
            if (item.empty()) {
                out.emplace_back(vb::String());
            } else if (item.find(u':') != vb::String::npos) {
                const vb::Array ends = vb::Split(item, u":");
                const std::optional<int64_t> from = rangeEnd(vb::String(ends.getLinear(0).str()), 1, C);
                const std::optional<int64_t> to = rangeEnd(vb::String(ends.getLinear(1).str()), C, C);
                if (from && to) appendRun(out, *from, *to, o);
            } else {
                out.push_back(col(item, 4, num_修正));
            }
        }
        return out.empty() ? vb::Variant() : arr::vectorOf(std::move(out));
    }

    // 7. A single item: its one value.
    return col(text, 4, num_修正);
}

vb::Variant MyArray::get_arr_字母数字区间解析(vb::Variant&& colS, int32_t RC_负索引用, int16_t num_修正) {
    vb::Variant temporary(std::move(colS));
    return get_arr_字母数字区间解析(temporary, RC_负索引用, num_修正);
}

}  // namespace qm
