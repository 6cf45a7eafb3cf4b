// The criteria filter: the items of a list or table whose text passes a test of the
// condition language, with their positions.
#include <algorithm>
#include <optional>
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/array/result_switch.h"
#include "lib/array/value_rules.h"
#include "lib/condition/host_access.h"
#include "lib/condition/my_class_condition.h"
#include "lib/files/my_class_files.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm {

namespace {

// Data not given (or an error value) stands for the cells selected in the spreadsheet host.
bool readsSelection(const vb::Variant& data1) { return data1.isError(); }

// The working copy: a range's values, the data itself, or the host's selection. A host that
// cannot be reached leaves the copy empty, so nothing is kept.
vb::Variant workingCopy(const vb::Variant& data1) {
    if (readsSelection(data1)) return vb::valueOr([] { return evaluate::hostSelectionValue(); }, vb::Variant());
    return arrayrules::valuesOf(data1);
}

}  // namespace

vb::Variant MyArray::myFilter函数_筛选过滤数组(vb::Variant& data1, int16_t index_筛选,
                                               vb::Variant& arg, const vb::String& pattern1,
                                               int16_t num_字符数, int16_t No,
                                               int16_t ByVal1ByRef2, bool 取反,
                                               int16_t direction) {
    vb::Variant a = workingCopy(data1);
    const vb::Variant selection = readsSelection(data1) ? a : vb::Variant();
    if (arr_get_具体数组种类(data1).integer() == kKindEmpty) return {};
    const int16_t kind = arr_get_具体数组种类(a).integer();
    const bool vertical = direction == 1;

    auto deliver = [&](vb::Variant kept, vb::Variant positions) -> vb::Variant {
        if (ByVal1ByRef2 == 1) return arr::pairOf(std::move(kept), std::move(positions));
        // Data not given has no variable to write into.
        if (ByVal1ByRef2 == 2 && !data1.isMissing()) deliverResult(data1, std::move(kept), 2);
        return {};
    };
    // Data of another kind (a single value, a List, a table of arrays, no host): nothing is
    // tested and nothing kept.
    if (kind != kKindVector && kind != kKindVectorOfArrays && kind != kKindTable)
        return deliver({}, {});

    vb::Variant positions;
    if (No == 21 && myClassCondition().is_多值参数(arg)) {
        // Grouped fuzzy matching, on the data as given.
        const vb::Variant grouped = vb::valueOr(
            [&] {
                return myClassCondition().is_True_模糊分组匹配判断(a, vb::CStr(arg), index_筛选, 2, 0);
            },
            vb::Variant());
        if (grouped.isArray() && grouped.array().dims() == 1 && arr::addressable(grouped.array(), 1))
            positions = grouped.array().get(1);
    } else {
        if (No == 21) No = 2;

        // Bounds along the direction, after rebasing (vectors from 0, tables from 1).
        int64_t first = 0, last = 0;
        if (kind == kKindTable) {
            if (a.array().lbound(1) != 1) get_Array下标修正(a, vb::Variant(int32_t(1)), 2);
            first = 1;
            last = a.array().ubound(vertical ? 1 : 2);
        } else {
            if (a.array().lbound(1) != 0) get_Array下标修正(a, vb::Variant(int32_t(0)), 2);
            last = a.array().ubound(1);
            if (kind == kKindVectorOfArrays && !vertical) {
                const vb::Variant firstRow = arr::cellAt(a.array(), 0);
                last = firstRow.isArray() && firstRow.array().isSized() ? firstRow.array().ubound(1) : -1;
            }
        }

        if (No != 3 && No != 4 && No != 5 && myClassFiles().is_Missing(arg)) {
            if (ByVal1ByRef2 != 1) return {};
            // The data as given; for the selection, the values the positions count.
            return arr::pairOf(readsSelection(data1) ? selection : data1,
                          get_Array创建数组(int32_t(last - first + 1), 0, 1, u"", 1, 1));
        }
        if (No == 1 && arg.isString() && arg.str() == u"\"\"") arg = vb::Variant(u"");

        vb::Variant condition(u"");
        if (No == 3)
            condition = vb::Variant(pattern1);
        else if (No == 4 || No == 5)
            condition = vb::Variant(num_字符数);
        else if (No >= 1 && No <= 15)
            condition = arg;

        // The texts tested: a cell that cannot be read, or has no text, is the empty text. A
        // cell that holds a text is handed on as it is, without a copy of its characters.
        const vb::Array& cells = a.array();
        // A table's tested line lies inside it or not at all: checked once, not per cell.
        const bool lineInside = kind == kKindTable && last >= first &&
                                (vertical ? arr::addressable(cells, first, index_筛选) && arr::addressable(cells, last, index_筛选)
                                          : arr::addressable(cells, index_筛选, first) && arr::addressable(cells, index_筛选, last));
        auto textAt = [&](int64_t i) -> vb::Variant {
            vb::Variant v;
            if (kind == kKindVector) {
                v = arr::cellAt(cells, i);
            } else if (kind == kKindTable) {
                if (lineInside) {
                    const vb::Variant& cell = vertical ? cells.cat(int32_t(i), index_筛选) : cells.cat(index_筛选, int32_t(i));
                    if (cell.isString()) return cell;
                    v = cell;
                }
            } else {
                const vb::Variant row = arr::cellAt(cells, vertical ? i : int64_t(index_筛选) - 1);
                if (row.isArray()) v = arr::cellAt(row.array(), vertical ? int64_t(index_筛选) - 1 : i);
            }
            return v.isString() ? v : vb::Variant(arrayrules::textOrEmpty(v));
        };

        // Where a text's verdict depends on that text alone, the texts go to the matcher a
        // block at a time: a block's cells are still in cache when the matcher reads them and
        // when the block is dropped. The largest and smallest n weigh every text against the
        // others and condition expressions count positions: they see all texts in one call.
        const int64_t count = last >= first ? last - first + 1 : 0;
        const int64_t block = (No == 12 || No == 13 || No == 14) ? count : std::min<int64_t>(count, 4096);
        std::vector<vb::Variant> hits;
        for (int64_t start = first; start <= last; start += block) {
            const int64_t end = std::min(last, start + block - 1);
            std::vector<vb::Variant> texts;
            texts.reserve(size_t(end - start + 1));
            for (int64_t i = start; i <= end; ++i) texts.push_back(textAt(i));
            const vb::Variant results = vb::valueOr(
                [&] {
                    return kj::IsMatchAnyParam(vb::Array::vector(std::move(texts)), condition,
                                               int16_t(No), 3, u",", 2, 1, 0, 取反);
                },
                vb::Variant());
            // One result per text, from 0 (a shorter or shifted answer keeps what it covers);
            // a single result that is no array stands for the block's first text.
            if (results.isArray()) {
                const vb::Array& r = results.array();
                const int64_t lower = r.dims() == 1 && !r.empty() ? std::max<int64_t>(r.lbound(), 0) : 1;
                const int64_t upper = r.dims() == 1 && !r.empty() ? std::min<int64_t>(r.ubound(), end - start) : 0;
                for (int64_t k = lower; k <= upper; ++k)
                    if (isMatchTrue(r.cat(int32_t(k)))) hits.emplace_back(int32_t(start + k));
            } else if (isMatchTrue(results)) {
                hits.emplace_back(int32_t(start));
            }
        }
        if (!hits.empty()) positions = vb::Array::vector(std::move(hits));
    }

    if (arr_get_具体数组种类(positions).integer() == kKindEmpty) return deliver({}, {});
    vb::Variant kept = get_Array_index过滤(a, positions, direction, 0, 1);
    return deliver(std::move(kept), std::move(positions));
}

vb::Variant MyArray::myFilter函数_筛选过滤数组(vb::Variant& data1, int16_t index_筛选,
                                               vb::Variant&& arg, const vb::String& pattern1,
                                               int16_t num_字符数, int16_t No,
                                               int16_t ByVal1ByRef2, bool 取反,
                                               int16_t direction) {
    vb::Variant temporary(std::move(arg));
    return myFilter函数_筛选过滤数组(data1, index_筛选, temporary, pattern1, num_字符数, No,
                                     ByVal1ByRef2, 取反, direction);
}

}  // namespace qm
