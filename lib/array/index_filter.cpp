// The index filter: the elements, rows or columns named by a list of positions, in the
// list's order. The sorts, distinct values and filters compute positions and take their
// data through it, often over a million of them, so the list is read once into plain
// numbers, the bounds are read once per array, and the result is filled in storage order.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/array/result_switch.h"
#include "lib/files/my_class_files.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm {

namespace {

// A place of the list holds a position (offset applied), names nothing, or holds a group.
// Positions come from Longs plus an Integer offset, so values this far below them are
// free to mark the other two.
constexpr int64_t kNothing = std::numeric_limits<int64_t>::min();
constexpr int64_t kGroupMark = kNothing + 1;  // kGroupMark + g: the group numbered g
constexpr int64_t kLowestPosition = -(int64_t(1) << 40);

bool isGroup(int64_t slot) { return slot >= kGroupMark && slot < kLowestPosition; }

// The position a value names, or kNothing when it converts to no Long.
int64_t positionOf(const vb::Variant& v, int16_t shift) {
    switch (v.type()) {
        case vb::vbLong: return int64_t(v.lng()) + shift;
        case vb::vbInteger: return int64_t(v.integer()) + shift;
        default: return vb::valueOr([&] { return int64_t(vb::CLng(v)) + shift; }, kNothing);
    }
}

// The positions of a group: the elements of a one-dimensional array, used as numbers.
void groupOf(const vb::Array& a, int16_t shift, std::vector<int64_t>& out) {
    out.clear();
    if (a.dims() != 1) return;
    const size_t count = a.size();
    out.reserve(count);
    for (size_t k = 0; k < count; ++k) out.push_back(positionOf(a.getLinear(k), shift));
}

// The position of an entry that is not a group. Letters and cell addresses name columns.
int64_t entryPosition(const vb::Variant& item, int16_t shift) {
    if (item.type() == vb::vbLong || item.isNumber()) return positionOf(item, shift);
    vb::Variant letters = item;
    return vb::valueOr([&] { return positionOf(myClassFiles().col(letters, 2, 0), shift); }, kNothing);
}

// Calls visit(position, group) for each place of the list, in order, reading the list from
// position 0 to its upper bound; `group` points to the group's positions for a group entry
// (position is then meaningless) and is null otherwise.
template <class Visit>
void walkList(const vb::Variant& list, int16_t shift, Visit&& visit) {
    if (!list.isArray() || !list.array().isSized()) return;
    const vb::Array& a = list.array();
    const int64_t upper = a.ubound();
    const int64_t lower = a.dims() == 1 ? a.lbound() : upper + 1;  // other shapes name nothing
    std::vector<int64_t> group;
    for (int64_t k = 0; k <= upper; ++k) {
        if (k < lower) {
            visit(kNothing, nullptr);
            continue;
        }
        const vb::Variant item = a.getLinear(size_t(k - lower));
        if (item.isArray()) {
            groupOf(item.array(), shift, group);
            visit(kNothing, &group);
        } else {
            visit(entryPosition(item, shift), nullptr);
        }
    }
}

// The list read once, for the shapes that use each entry many times.
struct PositionList {
    std::vector<int64_t> slots;
    std::vector<std::vector<int64_t>> groups;

    PositionList(const vb::Variant& list, int16_t shift) {
        walkList(list, shift, [&](int64_t position, const std::vector<int64_t>* group) {
            if (group) {
                slots.push_back(kGroupMark + int64_t(groups.size()));
                groups.push_back(*group);
            } else {
                slots.push_back(position);
            }
        });
    }
    const std::vector<int64_t>* groupAt(int64_t slot) const {
        return isGroup(slot) ? &groups[size_t(slot - kGroupMark)] : nullptr;
    }
};

// Reads elements of a one-dimensional array by position; anything else reads Empty.
class VectorReader {
public:
    // The value (and its array) must outlive the reader.
    explicit VectorReader(const vb::Variant& v) {
        if (v.isArray()) *this = VectorReader(v.array());
    }
    explicit VectorReader(const vb::Array& a) {
        if (a.dims() != 1 || a.empty()) return;
        a_ = &a;
        lower_ = a.lbound();
        upper_ = a.ubound();
    }
    vb::Variant operator()(int64_t p) const {
        return p >= lower_ && p <= upper_ ? a_->getLinear(size_t(p - lower_)) : vb::Variant();
    }

private:
    const vb::Array* a_ = nullptr;
    int64_t lower_ = 1, upper_ = 0;
};

// Reads cells of a two-dimensional array; anything else (three dimensions too) reads Empty.
class TableReader {
public:
    explicit TableReader(const vb::Array& a) {
        if (a.dims() != 2 || a.empty()) return;
        a_ = &a;
        rows_ = a.bound(1);
        cols_ = a.bound(2);
    }
    bool hasRow(int64_t r) const { return a_ && r >= rows_.lower && r <= rows_.upper; }
    bool hasColumn(int64_t c) const { return a_ && c >= cols_.lower && c <= cols_.upper; }
    // Only for a row and a column that exist.
    vb::Variant cell(int64_t r, int64_t c) const {
        return a_->getLinear(size_t(r - rows_.lower) + size_t(c - cols_.lower) * size_t(rows_.count()));
    }
    vb::Variant operator()(int64_t r, int64_t c) const {
        return hasRow(r) && hasColumn(c) ? cell(r, c) : vb::Variant();
    }

private:
    const vb::Array* a_ = nullptr;
    vb::Bound rows_, cols_;
};

// The value a group puts into its place: the values at its positions, as a vector.
template <class Read>
vb::Variant groupValue(const std::vector<int64_t>& positions, Read&& read) {
    std::vector<vb::Variant> values;
    values.reserve(positions.size());
    for (int64_t p : positions) values.push_back(read(p));
    return arr::vectorOf(std::move(values));
}

// Kind 1, and kind 11 by rows: element k is the element at entry k.
vb::Variant selectElements(const vb::Variant& data, const vb::Variant& list, int16_t shift) {
    const VectorReader read(data);
    std::vector<vb::Variant> values;
    if (list.isArray() && list.array().isSized())
        values.reserve(size_t(std::max<int64_t>(0, int64_t(list.array().ubound()) + 1)));
    walkList(list, shift, [&](int64_t position, const std::vector<int64_t>* group) {
        values.push_back(group ? groupValue(*group, read) : read(position));
    });
    return arr::vectorOf(std::move(values));
}

// Kind 2: whole rows (by rows) or whole columns, rows and columns counted from 1. Places
// outside the data stay as allocated: Empty.
vb::Variant selectFromTable(const vb::Array& a, const PositionList& list, bool byRows) {
    const int64_t n = int64_t(list.slots.size());
    const int64_t rows = a.ubound(1), cols = a.ubound(2);
    vb::Array t = byRows ? arr::allocate(1, n, 1, cols) : arr::allocate(1, rows, 1, n);
    if (!t.isSized()) return arr::vectorOf({});
    const TableReader source(a);
    // Storage order: the result's first index fastest.
    size_t offset = 0;
    if (byRows) {
        for (int64_t c = 1; c <= cols; ++c) {
            const bool hasColumn = source.hasColumn(c);
            for (int64_t slot : list.slots) {
                if (const std::vector<int64_t>* group = list.groupAt(slot))
                    t.setLinear(offset, groupValue(*group, [&](int64_t r) { return source(r, c); }));
                else if (hasColumn && source.hasRow(slot))
                    t.setLinear(offset, source.cell(slot, c));
                ++offset;
            }
        }
    } else {
        for (int64_t slot : list.slots) {
            const std::vector<int64_t>* group = list.groupAt(slot);
            if (!group && !source.hasColumn(slot)) {
                offset += size_t(rows);
                continue;
            }
            for (int64_t r = 1; r <= rows; ++r) {
                if (group)
                    t.setLinear(offset, groupValue(*group, [&](int64_t c) { return source(r, c); }));
                else if (source.hasRow(r))
                    t.setLinear(offset, source.cell(r, slot));
                ++offset;
            }
        }
    }
    return vb::Variant(std::move(t));
}

// Kind 11 by columns: for every inner array from 0 to the upper bound, its elements at
// the entries.
vb::Variant selectFromRows(const vb::Array& a, const PositionList& list) {
    const VectorReader outer(a);
    const int64_t upper = a.ubound();
    std::vector<vb::Variant> inner;
    inner.reserve(size_t(std::max<int64_t>(0, upper + 1)));
    for (int64_t i = 0; i <= upper; ++i) {
        const vb::Variant row = outer(i);
        const VectorReader read(row);
        std::vector<vb::Variant> values;
        values.reserve(list.slots.size());
        for (int64_t slot : list.slots) {
            const std::vector<int64_t>* group = list.groupAt(slot);
            values.push_back(group ? groupValue(*group, read) : read(slot));
        }
        inner.push_back(arr::vectorOf(std::move(values)));
    }
    return arr::vectorOf(std::move(inner));
}

}  // namespace

vb::Variant MyArray::get_传入一维index_过滤二维数组(vb::Variant& data, vb::Variant& arr_index,
                                                    int16_t direction, int16_t num_修正值,
                                                    int16_t ByVal1ByRef2) {
    const int16_t kind = arr_get_具体数组种类(data).integer();
    arr_index = get_取一维simple(arr_index, 1, 3, 1, 1);

    // Only arrays are read: a range counts as a table by its values, but the filter does
    // not read it and gives no elements.
    vb::Variant result = arr::vectorOf({});
    if (!data.isArray()) return deliverResult(data, std::move(result), ByVal1ByRef2);
    if (kind == kKindVector || (kind == kKindVectorOfArrays && direction == 1)) {
        result = selectElements(data, arr_index, num_修正值);
    } else if (kind == kKindTable && (direction == 1 || direction == 2)) {
        const PositionList list(arr_index, num_修正值);
        if (!list.slots.empty()) result = selectFromTable(data.array(), list, direction == 1);
    } else if (kind == kKindVectorOfArrays && direction == 2) {
        result = selectFromRows(data.array(), PositionList(arr_index, num_修正值));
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
