// The index filter: the elements, rows or columns named by a list of positions, in the
// list's order. The sorts, distinct values and filters compute positions and take their
// data through it.
#include <optional>
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/array/result_switch.h"
#include "lib/files/my_class_files.h"
#include "runtime/convert.h"

namespace qm {

namespace {

// One entry of the index list: a position, or a group of positions for one place.
struct Entry {
    bool group = false;
    std::optional<int64_t> position;
    std::vector<std::optional<int64_t>> positions;
};

std::optional<int64_t> positionOf(const vb::Variant& v, int16_t shift) {
    try {
        return int64_t(vb::CLng(v)) + shift;
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

Entry entryOf(const vb::Variant& item, int16_t shift) {
    Entry e;
    if (item.isArray()) {
        e.group = true;
        const vb::Array& a = item.array();
        if (a.dims() == 1)
            for (int32_t k = a.lbound(); k <= a.ubound(); ++k)
                e.positions.push_back(positionOf(a.get(k), shift));
        return e;
    }
    if (item.isNumber()) {
        e.position = positionOf(item, shift);
        return e;
    }
    // Letters and cell addresses name columns.
    vb::Variant letters = item;
    try {
        e.position = positionOf(myClassFiles().col(letters, 2, 0), shift);
    } catch (const vb::Error&) {
    }
    return e;
}

using Reader = vb::Variant (*)(const vb::Variant& source, int64_t p, int64_t fixed);

vb::Variant readElement(const vb::Variant& source, int64_t p, int64_t) {
    return source.isArray() ? arr::cellAt(source.array(), p) : vb::Variant();
}
vb::Variant readRowCell(const vb::Variant& source, int64_t row, int64_t column) {
    return source.isArray() ? arr::cellAt(source.array(), row, column) : vb::Variant();
}
vb::Variant readColumnCell(const vb::Variant& source, int64_t column, int64_t row) {
    return source.isArray() ? arr::cellAt(source.array(), row, column) : vb::Variant();
}

// The value one entry puts into its place: the one read, or the group read into a vector.
vb::Variant placeValue(const Entry& e, const vb::Variant& source, Reader read, int64_t fixed) {
    if (!e.group) return e.position ? read(source, *e.position, fixed) : vb::Variant();
    std::vector<vb::Variant> values;
    values.reserve(e.positions.size());
    for (const std::optional<int64_t>& p : e.positions)
        values.push_back(p ? read(source, *p, fixed) : vb::Variant());
    return arr::vectorOf(std::move(values));
}

}  // namespace

vb::Variant MyArray::get_传入一维index_过滤二维数组(vb::Variant& data, vb::Variant& arr_index,
                                                    int16_t direction, int16_t num_修正值,
                                                    int16_t ByVal1ByRef2) {
    const int16_t kind = arr_get_具体数组种类(data).integer();
    arr_index = get_取一维simple(arr_index, 1, 3, 1, 1);

    std::vector<Entry> entries;
    if (arr_index.isArray() && arr_index.array().isSized()) {
        const vb::Array& list = arr_index.array();
        // The list is read from position 0.
        for (int64_t k = 0; k <= list.ubound(); ++k) {
            if (!arr::addressable(list, k)) {
                entries.emplace_back();
                continue;
            }
            entries.push_back(entryOf(list.get(int32_t(k)), num_修正值));
        }
    }
    const int64_t n = int64_t(entries.size());

    vb::Variant result = arr::vectorOf({});
    if (kind == kKindVector || (kind == kKindVectorOfArrays && direction == 1)) {
        std::vector<vb::Variant> values;
        values.reserve(entries.size());
        for (const Entry& e : entries) values.push_back(placeValue(e, data, readElement, 0));
        result = arr::vectorOf(std::move(values));
    } else if (kind == kKindTable && (direction == 1 || direction == 2) && n > 0) {
        const vb::Array& a = data.array();
        const int64_t rows = a.ubound(1), cols = a.ubound(2);
        const bool byRows = direction == 1;
        vb::Array t = byRows ? arr::allocate(1, n, 1, cols) : arr::allocate(1, rows, 1, n);
        if (t.isSized()) {
            for (int64_t k = 1; k <= n; ++k) {
                const Entry& e = entries[size_t(k - 1)];
                if (byRows)
                    for (int64_t c = 1; c <= cols; ++c)
                        t.at(int32_t(k), int32_t(c)) = placeValue(e, data, readRowCell, c);
                else
                    for (int64_t r = 1; r <= rows; ++r)
                        t.at(int32_t(r), int32_t(k)) = placeValue(e, data, readColumnCell, r);
            }
            result = vb::Variant(std::move(t));
        }
    } else if (kind == kKindVectorOfArrays && direction == 2) {
        const int64_t rows = data.array().ubound(1);
        std::vector<vb::Variant> inner;
        for (int64_t i = 0; i <= rows; ++i) {
            const vb::Variant row = arr::cellAt(data.array(), i);
            std::vector<vb::Variant> values;
            values.reserve(entries.size());
            for (const Entry& e : entries) values.push_back(placeValue(e, row, readElement, 0));
            inner.push_back(arr::vectorOf(std::move(values)));
        }
        result = arr::vectorOf(std::move(inner));
    }
    return deliverResult(data, std::move(result), ByVal1ByRef2);
}

vb::Variant MyArray::get_Array_index过滤(vb::Variant& data, vb::Variant& arr_index,
                                         int16_t direction, int16_t num_修正值,
                                         int16_t ByVal1ByRef2) {
    if (arr_get_具体数组种类(data).integer() == kKindEmpty ||
        arr_get_具体数组种类(arr_index).integer() == kKindEmpty)
        return {};
    vb::Variant selection =
        get_传入一维index_过滤二维数组(data, arr_index, direction, num_修正值, 1);
    return deliverResult(data, std::move(selection), ByVal1ByRef2);
}

vb::Variant MyArray::get_Array_index过滤(vb::Variant& data, vb::Variant&& arr_index,
                                         int16_t direction, int16_t num_修正值,
                                         int16_t ByVal1ByRef2) {
    vb::Variant temporary(std::move(arr_index));
    return get_Array_index过滤(data, temporary, direction, num_修正值, ByVal1ByRef2);
}

}  // namespace qm
