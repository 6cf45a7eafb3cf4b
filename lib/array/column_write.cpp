// Writing a column: arr对某列赋值_可增列 (assign, number, insert, remove a column; fill or
// add to the elements of a vector).
#include <cstdint>
#include <limits>
#include <optional>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "runtime/convert.h"
#include "runtime/operators.h"
#include "runtime/resume.h"

namespace qm {

namespace {

// The column bounds are Integers in this routine: a bound beyond them is an overflow, a
// failed step that leaves the value at 0 as VB leaves an unassigned Integer.
int16_t integerOr0(int64_t v) {
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max()) return 0;
    return int16_t(v);
}

std::optional<double> numberOf(const vb::String& text) {
    std::optional<double> n;
    vb::resume([&] { n = vb::CDbl(vb::Variant(text)); });
    return n;
}

// Modes 1 to 5 on a table.
vb::Variant writeTable(vb::Variant W, int16_t column, const vb::String& text, int16_t mode) {
    if (!W.isArray() || W.array().dims() != 2 || W.array().empty()) return W;  // left as it is
    const vb::Bound rows = W.array().bound(1), cols = W.array().bound(2);
    const int32_t RL = rows.lower, RU = rows.upper;
    const int16_t CL = integerOr0(cols.lower), CU = integerOr0(cols.upper);
    // C = CU + 1 for -1, in Integer arithmetic (an overflow leaves C at 0).
    const int16_t C = column == -1 ? integerOr0(int64_t(CU) + 1) : column;

    switch (mode) {
        case 1: {
            vb::Array& a = W.arrayMut();
            for (int64_t r = RL; r <= RU; ++r) arr::setCell(a, r, C, vb::Variant(text));
            return W;
        }
        case 2: {
            if (text.empty()) return W;
            const std::optional<double> N = numberOf(text);
            if (!N) return W;
            vb::Array& a = W.arrayMut();
            for (int64_t r = RL; r <= RU; ++r) arr::setCell(a, r, C, vb::Variant(*N + double(r - RL)));
            return W;
        }
        case 3:
        case 4: {
            const int64_t newUpper = int64_t(CU) + 1;
            if (newUpper > std::numeric_limits<int16_t>::max()) return arr::unallocated();
            vb::Array out = arr::allocate(RL, RU, CL, newUpper);
            const vb::Array& a = W.array();
            const std::optional<double> N = mode == 4 ? numberOf(text) : std::nullopt;
            for (int64_t r = RL; r <= RU; ++r) {
                for (int64_t j = CL; j <= newUpper; ++j) {
                    if (j < C) arr::setCell(out, r, j, arr::cellAt(a, r, j));
                    else if (j > C) arr::setCell(out, r, j, arr::cellAt(a, r, j - 1));
                    else if (mode == 3) arr::setCell(out, r, j, vb::Variant(text));
                    else if (N) arr::setCell(out, r, j, vb::Variant(*N + double(r - RL)));
                }
            }
            return vb::Variant(std::move(out));
        }
        case 5: {
            // Removing the only column leaves nothing to allocate: an unallocated result.
            vb::Array out = arr::allocate(RL, RU, CL, int64_t(CU) - 1);
            const vb::Array& a = W.array();
            for (int64_t r = RL; r <= RU; ++r)
                for (int64_t j = CL; j <= int64_t(CU) - 1; ++j)
                    arr::setCell(out, r, j, arr::cellAt(a, r, j < C ? j : j + 1));
            return vb::Variant(std::move(out));
        }
        default: return {};
    }
}

// Modes 11, 21 and 22 on a vector, indexes 0 to its upper bound.
vb::Variant writeVector(vb::Variant W, const vb::String& text, int16_t mode) {
    if (!W.isArray() || W.array().dims() != 1 || W.array().empty()) return W;
    if (mode != 11 && text.empty()) return W;
    std::optional<double> N;
    if (mode == 21) {
        N = numberOf(text);
        if (!N) return W;
    }
    const int64_t upper = W.array().ubound(1);
    vb::Array& a = W.arrayMut();
    for (int64_t i = 0; i <= upper; ++i) {
        if (!arr::addressable(a, i)) continue;
        if (mode == 11) {
            arr::setCell(a, i, vb::Variant(text));
        } else if (mode == 21) {
            arr::setCell(a, i, vb::Variant(*N + double(i)));
        } else {
            // VB's "+": numbers add, texts join, Empty gives the text, Null stays Null.
            vb::Variant sum;
            if (vb::resume([&] { sum = vb::Add(vb::Variant(text), a.get(int32_t(i))); }))
                arr::setCell(a, i, std::move(sum));
        }
    }
    return W;
}

}  // namespace

vb::Variant MyArray::arr对某列赋值_可增列(vb::Variant& data_range, int16_t Column_可负一, const vb::String& text,
                                       int16_t mode, int16_t ByVal1ByRef2) {
    vb::Variant W = data_range;
    if (arr::isRange(data_range)) W = vb::valueOr([&] { return arr::rangeValue(data_range); }, vb::Variant());

    vb::Variant result;
    if (mode >= 1 && mode <= 5) result = writeTable(std::move(W), Column_可负一, text, mode);
    else if (mode == 11 || mode == 21 || mode == 22) result = writeVector(std::move(W), text, mode);

    switch (ByVal1ByRef2) {
        case 1: return result;
        case 2:
            // An empty result leaves the caller's data as it was.
            if (arr_get_具体数组种类(result).integer() != kKindEmpty) data_range = std::move(result);
            return {};
        default: return {};
    }
}

}  // namespace qm
