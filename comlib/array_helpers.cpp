// The library's small array helpers: array information, counting a text, transposing, and
// keyword tests.
#include <optional>

#include "comlib/my_dll.h"
#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// The text an element compares by; none for Null, arrays and objects without a text.
std::optional<vb::String> textOf(const vb::Variant& v) {
    // Null, arrays and error values give no text. Missing is an error value too, but it is let
    // through to CStr.
    if (v.isNull() || v.isArray() || (v.isError() && !v.isMissing())) return std::nullopt;
    // If CStr does not give a text (an object without one, say), valueOr returns the empty
    // optional passed as its fallback, so callers skip the element instead of failing.
    return vb::valueOr([&] { return std::optional<vb::String>(vb::CStr(v)); }, std::optional<vb::String>());
}

// What For Each gives of a keyword list: an array in storage order, a range's cells row by
// row, a collection's (or any enumerable object's) items. A single value is one keyword.
std::vector<vb::Variant> enumerate(const vb::Variant& list) {
    std::vector<vb::Variant> out;
    vb::Variant values = list;
    // A range is replaced by its values. A two-dimensional value is walked with rows outer and
    // columns inner, so [[a, b], [c, d]] gives a, b, c, d. Any other value (one cell gives a
    // scalar) falls through to the branches below.
    if (arr::isRange(list)) {
        values = vb::valueOr([&] { return arr::rangeValue(list); }, vb::Variant());
        if (values.isArray() && values.array().dims() == 2) {
            const vb::Array& a = values.array();
            for (int32_t r = a.lbound(1); r <= a.ubound(1); ++r)
                for (int32_t c = a.lbound(2); c <= a.ubound(2); ++c) out.push_back(a.get(r, c));
            return out;
        }
    }
    if (values.isArray()) {
        const vb::Array& a = values.array();
        for (size_t k = 0; k < a.size(); ++k) out.push_back(a.getLinear(k));
        return out;
    }
    if (values.isObject() && !values.isNothing()) {
        // Collections and lists: Count and Item from 1.
        vb::resume([&] {
            const int32_t n = vb::CLng(vb::callByName(values, u"Count", vb::CallKind::Get, {}));
            for (int32_t i = 1; i <= n; ++i)
                out.push_back(vb::callByName(values, u"Item", vb::CallKind::Get, {vb::Variant(i)}));
        });
        return out;
    }
    out.push_back(values);
    return out;
}

}  // namespace

// Slot 1 holds the dimension count. Slots 2–4 hold the rows' upper bound, lower bound and count.
// Slots 5–7 hold the same for columns, but only for two dimensions. A 3×2 table from 1 gives 2, 3,
// 1, 3, 2, 1, 2. An unsized array or a scalar leaves slots 2–7 Empty.
vb::Variant MyDll::arr_数组信息(const vb::Variant& data) {
    vb::Array info = vb::Array(vb::vbVariant, {vb::Bound{1, 7}});
    const int16_t dims = myArray().arr_is_1维or2维(data);
    info.set(1, vb::Variant(dims));
    if (data.isArray() && data.array().isSized()) {
        const vb::Array& a = data.array();
        const vb::Bound rows = a.bound(1);
        info.set(2, vb::Variant(rows.upper));
        info.set(3, vb::Variant(rows.lower));
        info.set(4, vb::Variant(int32_t(rows.count())));
        if (dims == 2) {
            const vb::Bound cols = a.bound(2);
            info.set(5, vb::Variant(cols.upper));
            info.set(6, vb::Variant(cols.lower));
            info.set(7, vb::Variant(int32_t(cols.count())));
        }
    }
    return vb::Variant(std::move(info));
}

// data is taken by reference because a range is overwritten with its values in the caller's
// variable. Kind 1 counts the matches. Kind 2 returns the first match's index and kind 3 the first
// matching element. Any other kind returns Empty.
vb::Variant MyDll::get文本在数组中的个数(vb::Variant& data, const vb::String& text, int16_t 精确匹配1模糊匹配2,
                                      int16_t 返总个数1返首项index2返首项value3) {
    const int16_t kind = 返总个数1返首项index2返首项value3;
    if (arr::isRange(data)) vb::resume([&] { data = arr::rangeValue(data); });
    // With the other arguments at their defaults, a table is reduced to its first column before
    // matching, as the two-column test shows.
    const vb::Variant list = get_取得一维数组(data);
    int32_t count = 0;
    if (list.isArray() && list.array().isSized() && list.array().dims() == 1) {
        const vb::Array& a = list.array();
        for (int32_t i = a.lbound(); i <= a.ubound(); ++i) {
            const vb::Variant& element = a.cat(i);
            const std::optional<vb::String> t = textOf(element);
            if (!t) continue;
            // Mode 1 is an exact, case-sensitive comparison. Mode 2 is a substring test, so "b"
            // matches each of "ab", "b" and "ab" for a count of 3. Any other mode matches nothing.
            const bool match = 精确匹配1模糊匹配2 == 1   ? *t == text
                               : 精确匹配1模糊匹配2 == 2 ? vb::InStr(*t, text) > 0
                                                         : false;
            if (!match) continue;
            // The index is in the list's own bounds, so a match at the start of a vector from 0
            // returns 0.
            if (kind == 2) return vb::Variant(i);
            if (kind == 3) return element;
            ++count;
        }
    }
    if (kind == 1) return vb::Variant(count);
    // Kind 2 without a match returns the text "false", not a boolean.
    if (kind == 2) return vb::Variant(u"false");
    return {};
}

vb::Variant MyDll::myTranspose转置函数(const vb::Variant& arr, int16_t mode, int16_t num) {
    const int16_t d = myArray().arr_is_1维or2维(arr);
    if (!arr.isArray() || !arr.array().isSized()) return {};
    const vb::Array& a = arr.array();
    // In every mode a Null cell comes out as an empty text.
    auto cell = [&](int32_t i, int32_t j) {
        vb::Variant v = arr::cellAt(a, i, j);
        return v.isNull() ? vb::Variant(u"") : v;
    };
    auto element = [&](int32_t i) {
        vb::Variant v = arr::cellAt(a, i);
        return v.isNull() ? vb::Variant(u"") : v;
    };
    const int32_t u1 = a.ubound(1);
    // u2 is 0 for a vector, so mode 3 on a vector fails its u2 < 2 check.
    const int32_t u2 = d == 2 ? a.ubound(2) : 0;
    switch (mode) {
        case 1: {
            if (d == 1) {
                // The vector is read from index 0 to u1, giving a column of u1 + 1 rows. {1, 2, 3}
                // becomes 3×1.
                vb::Array out = arr::allocate(1, int64_t(u1) + 1, 1, 1);
                for (int32_t i = 1; i <= u1 + 1; ++i) arr::setCell(out, i, 1, element(i - 1));
                return vb::Variant(std::move(out));
            }
            if (d != 2) return {};
            // With fewer than two rows, row num is written out as a column of u2 cells. A single
            // cell (u2 of 1) gives an unallocated array.
            if (u1 < 2) {
                if (u2 <= 1) return arr::unallocated();
                vb::Array out = arr::allocate(1, u2, 1, 1);
                for (int32_t i = 1; i <= u2; ++i) arr::setCell(out, i, 1, cell(num, i));
                return vb::Variant(std::move(out));
            }
            // Otherwise column num becomes one row of u1 cells. For a 5×3 table with num 2, cell
            // (1, 5) is row 5's second cell.
            vb::Array out = arr::allocate(1, 1, 1, u1);
            for (int32_t i = 1; i <= u1; ++i) arr::setCell(out, 1, i, cell(i, num));
            return vb::Variant(std::move(out));
        }
        case 2: {
            // Column num becomes a vector from 0. Rows are read from 1 to u1, and at least two
            // rows are needed.
            if (d != 2 || u1 < 2) return {};
            vb::Array out = arr::allocate(0, int64_t(u1) - 1);
            for (int32_t i = 1; i <= u1; ++i) arr::setCell(out, i - 1, cell(i, num));
            return vb::Variant(std::move(out));
        }
        case 3: {
            // Row num becomes a vector from 0, read from column 1 to u2. At least two columns are
            // needed.
            if (d != 2 || u2 < 2) return {};
            vb::Array out = arr::allocate(0, int64_t(u2) - 1);
            for (int32_t i = 1; i <= u2; ++i) arr::setCell(out, i - 1, cell(num, i));
            return vb::Variant(std::move(out));
        }
        case 4: {
            // A full transpose into a table from 1 of columns × rows. Offsets come from each
            // source dimension's own lower bound, so a source from 0 works too.
            if (d != 2 || a.dims() != 2) return {};
            const vb::Bound rows = a.bound(1), cols = a.bound(2);
            vb::Array out = arr::allocate(1, cols.count(), 1, rows.count());
            if (a.elemType() == vb::vbVariant && out.dims() == 2) {
                // A Variant() (a recordset's rows, say: hundreds of thousands of cells) is
                // read and written in place, each cell copied once.
                const vb::Variant emptyText(u"");
                for (int32_t i = 1; i <= int32_t(rows.count()); ++i) {
                    for (int32_t j = 1; j <= int32_t(cols.count()); ++j) {
                        const vb::Variant& v = a.cat(rows.lower + i - 1, cols.lower + j - 1);
                        out.at(j, i) = v.isNull() ? emptyText : v;
                    }
                }
                return vb::Variant(std::move(out));
            }
            // Typed arrays take this per-cell path through cell() and setCell.
            for (int64_t i = 1; i <= rows.count(); ++i)
                for (int64_t j = 1; j <= cols.count(); ++j)
                    arr::setCell(out, j, i, cell(int32_t(rows.lower + i - 1), int32_t(cols.lower + j - 1)));
            return vb::Variant(std::move(out));
        }
        default: return {};
    }
}

bool MyDll::get_目标字符串_是否包含数组给定文本(const vb::String& target, const vb::Variant& keywords,
                                            int16_t 或包含1与包含2, bool 忽略大小写) {
    // Mode 1 means any keyword suffices and mode 2 that all must occur. Any other mode returns
    // false before the list is read.
    if (或包含1与包含2 != 1 && 或包含1与包含2 != 2) return false;
    const vb::String subject = 忽略大小写 ? vb::LCase(target) : target;
    for (const vb::Variant& k : enumerate(keywords)) {
        // A keyword without a text becomes "", which InStr finds in any non-empty subject.
        vb::String word = textOf(k).value_or(vb::String());
        if (忽略大小写) word = vb::LCase(word);
        const bool occurs = vb::InStr(subject, word) > 0;
        if (或包含1与包含2 == 1 && occurs) return true;
        if (或包含1与包含2 == 2 && !occurs) return false;
    }
    // An empty keyword list gives false for mode 1 and true for mode 2.
    return 或包含1与包含2 == 2;
}

}  // namespace qm
