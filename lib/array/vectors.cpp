// Turning any input into a vector or a reshaped array: get_取一维simple and its extractor,
// array_, and get_arr_传入数据数组化.
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/array/result_switch.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

using arr::allocate;
using arr::cellAt;
using arr::setCell;

// Every member read here uses the Get call kind; only getbyindex is called as a Method.
vb::Variant call(const vb::Variant& obj, vb::StringView member, std::initializer_list<vb::Variant> args = {}) {
    return vb::callByName(obj, member, vb::CallKind::Get, args);
}

// A count that cannot be read or converted gives -1, so fromItems runs no iterations.
int64_t countOf(const vb::Variant& container) {
    return vb::valueOr([&] { return int64_t(vb::CLng(call(container, u"count"))); }, int64_t(-1));
}

// Positions 0 to n - 1 (shape 1) or rows 1 to n of one column (shape 2), each filled by
// `item(k)` for k = 0 .. n - 1; an item that cannot be read stays Empty.
template <class Item>
vb::Variant fromItems(int64_t n, int16_t shape, Item item) {
    // Any shape other than 1 or 2 gives an unallocated array.
    if (shape != 1 && shape != 2) return arr::unallocated();
    // For n = 3, shape 1 gives positions 0 to 2 and shape 2 gives rows 1 to 3 of column 1.
    vb::Array out = shape == 1 ? allocate(0, n - 1) : allocate(1, n, 1, 1);
    // An array that allocate left unsized is returned without any item being read.
    if (!out.isSized()) return vb::Variant(std::move(out));
    for (int64_t k = 0; k < n; ++k) {
        vb::Variant v;
        // resume is false when reading item k raised; that cell stays Empty and the walk goes on
        // to k + 1.
        if (!vb::resume([&] { v = item(k); })) continue;
        if (shape == 1) setCell(out, k, std::move(v));
        else setCell(out, k + 1, 1, std::move(v));
    }
    return vb::Variant(std::move(out));
}

// The containers read by type name; false when `data` is none of them.
bool readContainer(const vb::Variant& data, int16_t shape, vb::Variant& out) {
    using arr::hasTypeName;
    // Shape 1 takes ToArray's result as it is; shape 2 reads the default member with indices
    // counted from 0.
    if (hasTypeName(data, u"ArrayList")) {
        if (shape == 1) {
            out = vb::valueOr([&] { return call(data, u"ToArray"); }, vb::Variant());
            return true;
        }
        out = fromItems(countOf(data), shape, [&](int64_t k) { return call(data, u"", {vb::Variant(k)}); });
        return true;
    }
    // SortedList positions are counted from 0, the same as k.
    if (hasTypeName(data, u"SortedList")) {
        out = fromItems(countOf(data), shape,
                        [&](int64_t k) { return vb::callByName(data, u"getbyindex", vb::CallKind::Method, {vb::Variant(k)}); });
        return true;
    }
    if (hasTypeName(data, u"Collection")) {
        // Collection items are counted from 1, so item k + 1 fills position k.
        out = fromItems(countOf(data), shape, [&](int64_t k) { return call(data, u"Item", {vb::Variant(k + 1)}); });
        return true;
    }
    // Shape 1 returns Items as it is, Empty if it could not be read; shape 2 copies it from its
    // lower bound.
    if (hasTypeName(data, u"Dictionary")) {
        vb::Variant items = vb::valueOr([&] { return call(data, u"Items"); }, vb::Variant());
        if (shape == 1) {
            out = items;
            return true;
        }
        // Items that are not an array are treated as an empty Variant array.
        const vb::Array a = items.isArray() ? items.array() : vb::Array(vb::vbVariant);
        const int64_t n = arr::extent(a);
        // The lower bound is read only when there are elements; otherwise 0 is used and no cell is
        // read.
        const int64_t lower = n > 0 ? a.lbound() : 0;
        out = fromItems(n, shape, [&](int64_t k) { return cellAt(a, lower + k); });
        return true;
    }
    return false;
}

vb::Variant fromVector(const vb::Variant& data, int16_t shape) {
    // Shape 1 returns the vector unchanged, keeping its own bounds.
    if (shape == 1) return data;
    if (shape != 2) return arr::unallocated();
    const vb::Array& a = data.array();
    const int64_t n = arr::extent(a);
    const int64_t lower = n > 0 ? a.lbound() : 0;
    // A vector with bounds 5 to 7 becomes rows 1 to 3 of one column, row 1 holding element 5.
    return fromItems(n, shape, [&](int64_t k) { return cellAt(a, lower + k); });
}

// One row (byRow) or column of a table, as a vector or a column pair.
vb::Variant lineOfTable(const vb::Array& a, bool byRow, int64_t index, int16_t shape) {
    const vb::Bound rows = a.bound(1), cols = a.bound(2);
    const int64_t n = byRow ? cols.count() : rows.count();
    // `index` counts from 1 whatever the bounds: rows 0 to 4 with index 2 give row 1.
    const int64_t fixed = (byRow ? rows.lower : cols.lower) + index - 1;
    auto cell = [&](int64_t k) {
        return byRow ? cellAt(a, fixed, cols.lower + k) : cellAt(a, rows.lower + k, fixed);
    };
    if (shape == 1) {
        vb::Array out = allocate(0, n - 1);
        for (int64_t k = 0; k < n; ++k) setCell(out, k, cell(k));
        return vb::Variant(std::move(out));
    }
    if (shape == 2) {
        // The column pair has columns 0 to 1, and only column 1 is written, so column 0 stays
        // Empty.
        vb::Array out = allocate(1, n, 0, 1);
        for (int64_t k = 0; k < n; ++k) setCell(out, k + 1, 1, cell(k));
        return vb::Variant(std::move(out));
    }
    return arr::unallocated();
}

vb::Variant fromTable(const vb::Array& a, int32_t index, int16_t mode, int16_t shape) {
    switch (mode) {
        case 1: return lineOfTable(a, true, index, shape);
        case 2: return lineOfTable(a, false, index, shape);
        case 3:
            // The only column, else the only row, else column `index`; always a vector.
            if (a.bound(2).count() == 1) return lineOfTable(a, false, 1, 1);
            if (a.bound(1).count() == 1) return lineOfTable(a, true, 1, 1);
            return lineOfTable(a, false, index, 1);
        default: return arr::unallocated();
    }
}

}  // namespace

vb::Variant MyArray::get_取一维simple_byval(const vb::Variant& data, int32_t index,
                                           int16_t 取行1取列2自动3_自动优先取列, int16_t 返一维1返单列2) {
    const int16_t mode = 取行1取列2自动3_自动优先取列, shape = 返一维1返单列2;
    return vb::valueOr(
        [&]() -> vb::Variant {
            vb::Variant out;
            if (readContainer(data, shape, out)) return out;
            vb::Variant values = data;
            if (arr::isRange(data)) values = arr::rangeValue(data);
            if (!values.isArray()) return arr::vectorOf({values});
            if (arr_is_1维or2维(values) == 1) return fromVector(values, shape);
            return fromTable(values.array(), index, mode, shape);
        },
        vb::Variant());
}

vb::Variant MyArray::get_取一维simple(vb::Variant& data, int32_t index, int16_t 取行1取列2自动3,
                                     int16_t 返一维1返单列2, int16_t ByVal1ByRef2) {
    // The caller's variable is overwritten with the range's values; if reading them fails it keeps
    // the range, which is then wrapped as a one-element vector.
    if (arr::isRange(data)) vb::resume([&] { data = arr::rangeValue(data); });
    vb::Variant result = data.isArray()
                             ? get_取一维simple_byval(data, index, 取行1取列2自动3, 返一维1返单列2)
                             : arr::vectorOf({data});
    return deliverResult(data, std::move(result), ByVal1ByRef2);
}

vb::Variant MyArray::get_取一维simple(vb::Variant&& data, int32_t index, int16_t 取行1取列2自动3,
                                     int16_t 返一维1返单列2, int16_t ByVal1ByRef2) {
    // The caller's value is moved into a local variable because the lvalue overload can write to
    // its argument.
    vb::Variant temporary(std::move(data));
    return get_取一维simple(temporary, index, 取行1取列2自动3, 返一维1返单列2, ByVal1ByRef2);
}

vb::Variant MyArray::array_(vb::Variant& data) { return get_取一维simple(data, 1, 3, 1, 1); }

vb::Variant MyArray::array_(vb::Variant&& data) {
    vb::Variant temporary(std::move(data));
    return array_(temporary);
}

vb::Variant MyArray::get_arr_传入数据数组化(const vb::Variant& argS, int16_t num,
                                           int16_t 自动1指定行转置2指定列转置3整体转置4,
                                           const vb::String& 分隔符) {
    const int16_t mode = 自动1指定行转置2指定列转置3整体转置4;
    vb::Variant data = argS;
    const bool isRange = arr::isRange(data);
    // When a range's values cannot be read, mode 1 gives Empty and every other mode gives an
    // unallocated array.
    if (isRange && !vb::resume([&] { data = arr::rangeValue(argS); }))
        return mode == 1 ? vb::Variant() : arr::unallocated();

    if (mode == 1) {
        // A range gives its Value as it is: one cell gives the single value.
        if (isRange || data.isArray()) return data;
        // With no separator a single value becomes a one-element vector; with one, its text is
        // split, and a value with no text form gives Empty.
        if (分隔符.empty()) return arr::vectorOf({data});
        vb::String text;
        if (!vb::resume([&] { text = vb::CStr(data); })) return {};
        return vb::Variant(vb::Split(text, 分隔符));
    }
    // Modes 2 to 4 need a sized array; anything else gives an unallocated array.
    if (mode < 2 || mode > 4 || !data.isArray() || !data.array().isSized()) return arr::unallocated();

    const vb::Array& a = data.array();
    const int16_t dims = arr_is_1维or2维(data);
    const int64_t n = arr::extent(a, 1);

    if (dims == 1) {
        // A vector has no column to pick, so mode 3 gives an unallocated array; modes 2 and 4 both
        // give the column pair.
        if (mode == 3) return arr::unallocated();
        // Modes 2 and 4: the vector as a column pair.
        vb::Array out = allocate(1, n, 0, 1);
        for (int64_t i = 1; i <= n; ++i) setCell(out, i, 1, cellAt(a, a.lbound() + i - 1));
        return vb::Variant(std::move(out));
    }

    // Tables are addressed from 1 whatever their bounds, as worksheet values are.
    const int64_t m = arr::extent(a, 2);
    // Row `num` runs down the pair: in a 3 by 4 table, num 2 gives rows 1 to 4 holding that row's
    // four cells.
    if (mode == 2) {
        vb::Array out = allocate(1, m, 0, 1);
        for (int64_t j = 1; j <= m; ++j) setCell(out, j, 1, cellAt(a, num, j));
        return vb::Variant(std::move(out));
    }
    if (mode == 3) {
        // Column `num` becomes a vector counted from 0, one element per table row.
        vb::Array out = allocate(0, n - 1);
        for (int64_t i = 0; i < n; ++i) setCell(out, i, cellAt(a, i + 1, num));
        return vb::Variant(std::move(out));
    }
    // Full transpose: an n by m table becomes m by n, with cell (i, j) moved to (j, i).
    vb::Array out = allocate(1, m, 1, n);
    for (int64_t i = 1; i <= n; ++i)
        for (int64_t j = 1; j <= m; ++j) setCell(out, j, i, cellAt(a, i, j));
    return vb::Variant(std::move(out));
}

}  // namespace qm
