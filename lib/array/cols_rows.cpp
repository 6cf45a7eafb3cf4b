// The selector Cols_Rows: the rows and columns of a table (or a range's values, or a vector as
// one row) that two specifications name, in one of five shapes.
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/keyed/my_collection.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// A range wider than this and taller than the next (both) is a whole sheet: not read.
constexpr int64_t kWholeSheetColumns = 10000;
// Both limits must be exceeded: a range 1,048,576 rows tall but 3 columns wide is still read.
constexpr int64_t kWholeSheetRows = 1000000;

// One entry of a row or column list, resolved once: a position, or for columns the parts of
// a joined entry ("2&4"). An entry that is no number addresses nothing.
struct Entry {
    std::optional<int32_t> index;
    std::vector<std::optional<int32_t>> parts;  // joined entry
    bool joined = false;
};

// Arrays and objects never count as positions; anything else goes through CLng under vb::resume,
// so a text that fails to convert or overflows Long leaves the result empty.
std::optional<int32_t> positionOf(const vb::Variant& v) {
    if (v.isArray() || v.isObject()) return std::nullopt;
    std::optional<int32_t> p;
    vb::resume([&] { p = vb::CLng(v); });
    return p;
}

std::vector<Entry> resolve(const vb::Variant& list, bool columns) {
    std::vector<Entry> out;
    if (!list.isArray() || list.array().dims() != 1 || list.array().empty()) return out;
    const vb::Array& a = list.array();
    // Read from position 0 to the upper bound.
    const int64_t upper = a.ubound(1);
    out.reserve(size_t(upper + 1));
    for (int64_t k = 0; k <= upper; ++k) {
        const vb::Variant v = arr::cellAt(a, k);
        Entry e;
        // Only column entries are split on '&'; in a row list such a text goes to positionOf
        // whole.
        if (columns && v.isString() && v.str().find(u'&') != vb::String::npos) {
            e.joined = true;
            const vb::Array parts = vb::Split(v.str(), u"&");
            for (size_t p = 0; p < parts.size(); ++p) e.parts.push_back(positionOf(parts.getLinear(p)));
        } else {
            e.index = positionOf(v);
        }
        out.push_back(std::move(e));
    }
    return out;
}

bool isEmptySpec(const vb::Variant& spec) {
    // Missing, Empty and the empty text all mean every row or column, and such a specification is
    // never complemented.
    return spec.isMissing() || spec.isEmpty() || (spec.isString() && spec.str().empty());
}

}  // namespace

// Works in three stages: obtain a two-dimensional table T, turn each specification into a list of
// Entry values, then fill the requested shape. 拼接符 is a reference, so "tab" is rewritten to a tab
// character in the caller's variable.
vb::Variant MyArray::Cols_Rows(vb::Variant& arr_range, vb::Variant& 提取行, vb::Variant& 提取列,
                               int16_t 返二维1_返一维嵌套行2嵌套列3_返一维提取行首行4一维提取列首列5, int16_t 修正值,
                               int16_t 加序号列, vb::String& 拼接符, int16_t 取反) {
    const int16_t shape = 返二维1_返一维嵌套行2嵌套列3_返一维提取行首行4一维提取列首列5;
    if (拼接符 == u"tab") 拼接符 = u"\t";

    const int16_t dims = arr_is_1维or2维(arr_range);
    // A one-dimensional source under shapes 4 and 5 is returned as it is, before either
    // specification is read.
    if ((shape == 4 || shape == 5) && dims == 1) return arr_range;

    // The source table.
    vb::Variant T;
    if (arr::isRange(arr_range)) {
        bool wholeSheet = false;
        // If counting raises, wholeSheet stays false and Value is read; if that read raises too, T
        // stays Empty.
        vb::resume([&] {
            auto count = [&](vb::StringView member) {
                const vb::Variant part = vb::callByName(arr_range, member, vb::CallKind::Get, {});
                return int64_t(vb::CDbl(vb::callByName(part, u"count", vb::CallKind::Get, {})));
            };
            wholeSheet = count(u"Columns") > kWholeSheetColumns && count(u"rows") > kWholeSheetRows;
        });
        if (!wholeSheet) vb::resume([&] { T = arr::rangeValue(arr_range); });
    } else if (dims == 1) {
        T = get_取得二维数组(arr_range, 1, 0, 3);
    } else {
        T = arr_range;
    }
    // Without a sized table, RU and CU are 0 and t has no bounds, so every cell reads Empty while
    // the output shape still follows the lists.
    const bool tableOk = T.isArray() && T.array().dims() == 2 && T.array().isSized();
    const int32_t RU = tableOk ? T.array().ubound(1) : 0;
    const int32_t CU = tableOk ? T.array().ubound(2) : 0;
    static const vb::Array noTable(vb::vbVariant);
    const vb::Array& t = tableOk ? T.array() : noTable;

    // The row and the column list.
    auto listOf = [&](vb::Variant& spec, int32_t count) -> vb::Variant {
        vb::Variant list;
        // An array specification passes through array_ without the offset; an empty one becomes
        // the full range shifted by 修正值; a text is parsed against the count and the offset.
        if (spec.isArray()) {
            list = array_(spec);
        } else if (isEmptySpec(spec)) {
            // 1 + offset .. count + offset, in the Integer arithmetic of the offset.
            const int32_t start = int32_t(修正值) + 1;
            // Example: offset 32767 gives start 32768, above Integer, so no list is made; the
            // Empty left behind is wrapped into a one-entry list that selects no cell.
            if (start <= std::numeric_limits<int16_t>::max()) list = np_arange(count, start, 1);
        } else {
            list = get_arr_字母数字区间解析(spec, count, 修正值);
        }
        if (!list.isArray()) list = arr::vectorOf({list});
        // The complement applies to array specifications too, and it is taken over 1 .. count with
        // no offset.
        if (取反 != 0 && !isEmptySpec(spec)) {
            // The numbers 1 .. count that the list does not name, compared as texts.
            vb::Variant all = np_arange(count, 1, 1);
            const vb::Variant pair = myCollection().get_Array_一维过滤一维(all, list, 2, 1, 0);
            list = pair.isArray() ? arr::cellAt(pair.array(), 1) : vb::Variant();
            // A complement that names nothing becomes an array without bounds, so resolve yields
            // no entries and the whole result has no bounds.
            if (!list.isArray()) list = arr::unallocated();
        }
        return list;
    };
    const std::vector<Entry> R = resolve(listOf(提取行, RU), false);
    const std::vector<Entry> C = resolve(listOf(提取列, CU), true);
    const int64_t nR = int64_t(R.size()), nC = int64_t(C.size());

    auto cellOf = [&](const Entry& r, const Entry& c) -> vb::Variant {
        if (!r.index) return {};
        if (!c.joined) return c.index ? arr::cellAt(t, *r.index, *c.index) : vb::Variant();
        // Joined columns: the first text that is not empty starts it, each later cell adds the
        // separator and its text.
        vb::String text;
        for (const std::optional<int32_t>& p : c.parts) {
            // Example: cells "", "b", "", "d" joined by "-": the text stays empty through the
            // first cell, becomes "b", then "b-", then "b--d".
            const vb::String part = p ? vb::TextOf(arr::cellAt(t, *r.index, *p)) : vb::String();
            if (text.empty()) text = part;
            else text += 拼接符 + part;
        }
        return vb::Variant(std::move(text));
    };
    auto textOf = [&](const Entry& r, const Entry& c) {
        const vb::Variant v = cellOf(r, c);
        return v.isArray() || v.isObject() ? vb::String() : vb::TextOf(v);
    };

    switch (shape) {
        case 1: {
            // Zero rows or columns make allocate return an array without bounds, which is returned
            // at once.
            vb::Array out = arr::allocate(1, nR, 1, nC);
            if (!out.isSized()) return vb::Variant(std::move(out));
            for (int64_t j = 0; j < nC; ++j)
                for (int64_t i = 0; i < nR; ++i) {
                    vb::Variant v = cellOf(R[size_t(i)], C[size_t(j)]);
                    if (!v.isEmpty()) out.set(int32_t(i + 1), int32_t(j + 1), std::move(v));
                }
            vb::Variant result(std::move(out));
            // The tests show a first column of 1 .. nR as Doubles added before the selected
            // columns.
            if (加序号列 != 0) arr对某列赋值_可增列(result, 1, u"1", 4, 2);
            return result;
        }
        case 2:
        case 3: {
            const bool byRows = shape == 2;
            const int64_t outer = byRows ? nR : nC, inner = byRows ? nC : nR;
            // Both nested shapes are zero-based; with no outer entries allocate(0, -1) gives an
            // array without bounds, and setCell on it writes nothing.
            vb::Array out = arr::allocate(0, outer - 1);
            for (int64_t o = 0; o < outer; ++o) {
                vb::Array line = arr::allocate(0, inner - 1);
                for (int64_t k = 0; k < inner; ++k)
                    arr::setCell(line, k, byRows ? cellOf(R[size_t(o)], C[size_t(k)]) : cellOf(R[size_t(k)], C[size_t(o)]));
                arr::setCell(out, o, vb::Variant(std::move(line)));
            }
            return vb::Variant(std::move(out));
        }
        case 4:
        case 5: {
            vb::Variant out;
            // Shape 4 lists the texts of the first row across the columns, and shape 5 those of
            // the first column down the rows; with no entries, out stays Empty.
            if (shape == 4 && nR > 0)
                for (const Entry& c : C) myPush(out, vb::Variant(textOf(R[0], c)));
            if (shape == 5 && nC > 0)
                for (const Entry& r : R) myPush(out, vb::Variant(textOf(r, C[0])));
            return out;
        }
        default: return arr::unallocated();
    }
}

vb::Variant MyArray::Cols_Rows(const vb::Variant& arr_range, const vb::Variant& 提取行, const vb::Variant& 提取列,
                               int16_t 返二维1_返一维嵌套行2嵌套列3_返一维提取行首行4一维提取列首列5, int16_t 修正值,
                               int16_t 加序号列, const vb::String& 拼接符, int16_t 取反) {
    // The const overload copies into locals, so the reference overload's rewrites never reach the
    // caller.
    vb::Variant source = arr_range, rows = 提取行, cols = 提取列;
    vb::String joiner = 拼接符;
    return Cols_Rows(source, rows, cols, 返二维1_返一维嵌套行2嵌套列3_返一维提取行首行4一维提取列首列5, 修正值, 加序号列,
                     joiner, 取反);
}

}  // namespace qm
