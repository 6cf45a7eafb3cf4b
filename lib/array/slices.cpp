// Slices of vectors and bands or blocks of tables.
#include <optional>

#include "lib/array/my_array.h"
#include "lib/array/result_switch.h"
#include "lib/array/value_rules.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm {

namespace {

// A bound left open is either Empty or the empty text; normalise puts the first or last index in
// its place.
bool isOpen(const vb::Variant& bound) {
    return bound.isEmpty() || (bound.isString() && bound.str().empty());
}

// A bound as a whole number; nothing for a value that does not read as one.
std::optional<int64_t> wholeNumber(const vb::Variant& bound) {
    return vb::valueOr([&] { return int64_t(vb::CLng(bound)); }, std::optional<int64_t>());
}

// Normalises a bound in the caller's variable: open gives `open`, a negative one is moved
// by `shift`. Nothing when it does not read as a number.
std::optional<int64_t> normalise(vb::Variant& bound, int64_t open, int64_t shift) {
    if (isOpen(bound)) {
        bound = vb::Variant(static_cast<long long>(open));
        return open;
    }
    std::optional<int64_t> v = wholeNumber(bound);
    if (!v) return std::nullopt;
    // Negative bounds count back from the end: for the vector a..e (upper bound 4, shift 5), -2
    // becomes 3, and the new value is also written into the caller's variable.
    if (*v < 0) {
        *v += shift;
        bound = vb::Variant(static_cast<long long>(*v));
    }
    return v;
}

// Indexes outside int32_t give Empty without a lookup; a cell that arrayrules::cell cannot supply,
// such as one beyond the data, also reads as Empty, so a cut wider than the data is padded.
vb::Variant cellOrEmpty(const vb::Variant& data, int64_t i, int64_t j) {
    if (i < INT32_MIN || i > INT32_MAX || j < INT32_MIN || j > INT32_MAX) return {};
    return arrayrules::cell(data, int32_t(i), int32_t(j)).value_or(vb::Variant());
}

// rows r1..r2 by columns c1..c2 of `data` as a table counted from 1, or, when `asVector`,
// the one row or column as a vector counted from 0.
vb::Variant cut(const vb::Variant& data, int64_t r1, int64_t r2, int64_t c1, int64_t c2,
                bool rowVector, bool columnVector) {
    // A reversed range such as rows 3 to 2 gives rows = 0 and so an Empty result; the INT32_MAX
    // limits keep the counts within the table's int32_t sizes.
    const int64_t rows = r2 - r1 + 1, cols = c2 - c1 + 1;
    if (rows <= 0 || cols <= 0 || rows > INT32_MAX || cols > INT32_MAX) return {};
    if (rowVector) {
        std::vector<vb::Variant> v;
        for (int64_t j = c1; j <= c2; ++j) v.push_back(cellOrEmpty(data, r1, j));
        return vb::Array::vector(std::move(v));
    }
    if (columnVector) {
        std::vector<vb::Variant> v;
        for (int64_t i = r1; i <= r2; ++i) v.push_back(cellOrEmpty(data, i, c1));
        return vb::Array::vector(std::move(v));
    }
    // Cells are shifted so the block starts at (1, 1): with r1 = 2 and c1 = 3, cell (2, 3) lands
    // at (1, 1).
    vb::Array s = vb::Array::table(int32_t(rows), int32_t(cols));
    for (int64_t i = r1; i <= r2; ++i)
        for (int64_t j = c1; j <= c2; ++j)
            s.at(int32_t(i - r1 + 1), int32_t(j - c1 + 1)) = cellOrEmpty(data, i, j);
    return vb::Variant(std::move(s));
}

}  // namespace

vb::Variant MyArray::mySlice函数(vb::Variant& data, vb::Variant& R1, vb::Variant& C1,
                                 vb::Variant& R2, vb::Variant& C2, int16_t 取行1取列2取方阵3,
                                 int16_t ByVal1ByRef2) {
    // A range is cut from its values.
    const vb::Variant source = arrayrules::valuesOf(data);
    // Stays Empty when the shape is neither 1 nor 2, a bound does not read as a number, or the
    // range is reversed or too long.
    vb::Variant slice;

    const int16_t shape = arr_is_1维or2维(source);
    if (shape == 1) {
        // For a vector, R1 is the first index and C1 the last, while R2 and C2 are not read; open
        // bounds give 0 and the upper bound, a shift of n + 1 makes -1 the last element, and
        // indexes beyond the upper bound add Empty.
        if (auto b = arrayrules::boundsOf(source)) {
            const int64_t n = b->upper;
            std::optional<int64_t> first = normalise(R1, 0, n + 1);
            std::optional<int64_t> last = normalise(C1, n, n + 1);
            if (first && last && *last >= *first && *last - *first < INT32_MAX) {
                std::vector<vb::Variant> v;
                v.reserve(size_t(*last - *first + 1));
                for (int64_t i = *first; i <= *last; ++i)
                    v.push_back(i < INT32_MIN || i > INT32_MAX
                                    ? vb::Variant()
                                    : arrayrules::element(source, int32_t(i)).value_or(vb::Variant()));
                slice = vb::Array::vector(std::move(v));
            }
        }
    } else if (shape == 2) {
        const std::optional<vb::Bound> rowBounds = arrayrules::boundsOf(source, 1);
        const std::optional<vb::Bound> colBounds = arrayrules::boundsOf(source, 2);
        if (rowBounds && colBounds) {
            // The upper bounds serve as counts and as the shift for negatives, so in a table of 4
            // rows -1 becomes 3.
            const int64_t rows = rowBounds->upper, cols = colBounds->upper;
            // An open first row or column reads as the first one.
            const int mode = 取行1取列2取方阵3;
            // Mode 1 takes rows R1..R2 over all columns, mode 2 takes columns C1..C2 over all
            // rows, and mode 3 takes the block; only modes 1 and 2 turn a single row or column
            // into a vector.
            if (mode == 1) {
                std::optional<int64_t> r1 = normalise(R1, 1, 0);
                std::optional<int64_t> r2 = normalise(R2, rows, rows);
                if (r1 && r2)
                    slice = cut(source, *r1, *r2, 1, cols, *r1 == *r2, false);
            } else if (mode == 2) {
                std::optional<int64_t> c1 = normalise(C1, 1, 0);
                std::optional<int64_t> c2 = normalise(C2, cols, cols);
                if (c1 && c2)
                    slice = cut(source, 1, rows, *c1, *c2, false, *c1 == *c2);
            } else if (mode == 3) {
                std::optional<int64_t> r1 = normalise(R1, 1, 0);
                std::optional<int64_t> c1 = normalise(C1, 1, 0);
                std::optional<int64_t> r2 = normalise(R2, rows, rows);
                std::optional<int64_t> c2 = normalise(C2, cols, cols);
                if (r1 && c1 && r2 && c2) slice = cut(source, *r1, *r2, *c1, *c2, false, false);
            }
        }
    }

    // With ByVal1ByRef2 = 2 the slice is written into data and Empty is returned.
    return deliverResult(data, std::move(slice), ByVal1ByRef2);
}

vb::Variant MyArray::mySlice函数(vb::Variant& data, vb::Variant&& R1, vb::Variant&& C1,
                                 vb::Variant&& R2, vb::Variant&& C2, int16_t 取行1取列2取方阵3,
                                 int16_t ByVal1ByRef2) {
    // The temporaries become locals so that the other overload has variables to write normalised
    // bounds into; those values are dropped on return.
    vb::Variant r1(std::move(R1)), c1(std::move(C1)), r2(std::move(R2)), c2(std::move(C2));
    return mySlice函数(data, r1, c1, r2, c2, 取行1取列2取方阵3, ByVal1ByRef2);
}

}  // namespace qm
