// Distinct values and rows: the row sort brings equal ones together, one walk over the
// sorted positions keeps the first or the last of each group.
#include <algorithm>
#include <optional>
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/array/result_switch.h"
#include "lib/array/sort_columns.h"
#include "lib/array/value_rules.h"
#include "runtime/convert.h"
#include "runtime/operators.h"
#include "runtime/resume.h"

namespace qm {

namespace {

// The texts that decide whether two neighbours are equal: the element's (vectors) or the
// condition columns' (tables and vectors of rows). What cannot be read is the empty text.
class NeighbourTexts {
public:
    NeighbourTexts(const vb::Variant& data, int16_t kind, const std::vector<vb::Variant>& columns)
        : data_(data), kind_(kind) {
        for (const vb::Variant& c : columns)
            columns_.push_back(vb::valueOr([&] { return vb::CLng(c); }, std::optional<int32_t>()));
    }

    bool differ(int64_t a, int64_t b) {
        if (kind_ == kKindVector) return text(a, std::nullopt, left_) != text(b, std::nullopt, right_);
        for (const std::optional<int32_t>& c : columns_) {
            if (!c) continue;  // no column to read: both sides the empty text
            if (text(a, c, left_) != text(b, c, right_)) return true;
        }
        return false;
    }

private:
    struct Scratch {
        vb::Variant cell, row;
        vb::String text;
    };

    // A view of the text (valid until the next read through the same scratch).
    vb::StringView text(int64_t position, std::optional<int32_t> column, Scratch& s) const {
        const vb::Variant* v = nullptr;
        if (kind_ == kKindVector) {
            v = arrayrules::peekElement(data_, position, s.cell);
        } else if (kind_ == kKindTable) {
            v = arrayrules::peekCell(data_, position, *column, s.cell);
        } else if (const vb::Variant* row = arrayrules::peekElement(data_, position, s.row)) {
            v = arrayrules::peekElement(*row, int64_t(*column) - 1, s.cell);
        }
        vb::StringView view;
        if (!v || !arrayrules::textView(*v, view, s.text)) return {};
        return view;
    }

    Scratch left_, right_;
    const vb::Variant& data_;
    int16_t kind_;
    std::vector<std::optional<int32_t>> columns_;
};

}  // namespace

vb::Variant MyArray::myDistinct函数(vb::Variant& data, const vb::Variant& arr_条件列,
                                    int16_t 去重留首1留尾2, int16_t order,
                                    const vb::Variant& 恢复原序, int16_t ByVal1ByRef2) {
    const int16_t kind = arr_get_具体数组种类(data).integer();
    const std::vector<vb::Variant> columns = sortColumnList(arr_条件列);
    const RowOrder sorted = sortRows(data, columns, order);
    const std::vector<int64_t>& p = sorted.positions;

    std::vector<int64_t> kept;
    if (!p.empty() && (去重留首1留尾2 == 1 || 去重留首1留尾2 == 2)) {
        // Where the sort's key parts are the texts compared, the walk reads them in order.
        const std::vector<vb::StringView>& keys = sorted.keyParts;
        NeighbourTexts texts(data, kind, columns);
        auto differ = [&](size_t a, size_t b) {
            return keys.empty() ? texts.differ(p[a], p[b]) : keys[a] != keys[b];
        };
        const size_t last = p.size() - 1;
        if (去重留首1留尾2 == 1) {
            kept.push_back(p[0]);
            for (size_t k = 1; k <= last; ++k)
                if (differ(k, k - 1)) kept.push_back(p[k]);
        } else {
            for (size_t k = 0; k < last; ++k)
                if (differ(k, k + 1)) kept.push_back(p[k]);
            kept.push_back(p[last]);
        }
    }

    // Source order is numeric order of the positions, which are distinct.
    const bool restore = vb::valueOr(
        [&] { return vb::compareValues(恢复原序, vb::Variant(true)) == vb::CompareResult::Equal; },
        false);
    if (restore && !kept.empty()) {
        const auto [low, high] = std::minmax_element(kept.begin(), kept.end());
        std::vector<bool> isKept(size_t(*high - *low + 1));
        const int64_t base = *low;
        for (int64_t k : kept) isKept[size_t(k - base)] = true;
        kept.clear();
        for (size_t i = 0; i < isKept.size(); ++i)
            if (isKept[i]) kept.push_back(base + int64_t(i));
    }

    std::vector<vb::Variant> items;
    items.reserve(kept.size());
    for (int64_t k : kept) items.emplace_back(double(k));
    vb::Variant positions = vb::Array::vector(std::move(items));
    vb::Variant keptData = get_Array_index过滤(data, positions, 1, 0, 1);

    if (ByVal1ByRef2 == 1) return arr::pairOf(std::move(keptData), std::move(positions));
    return deliverResult(data, std::move(keptData), ByVal1ByRef2);
}

}  // namespace qm
