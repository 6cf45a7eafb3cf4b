// Element type conversions of vectors, rows, columns and whole arrays.
#include <optional>

#include "lib/array/my_array.h"
#include "lib/array/value_rules.h"
#include "runtime/convert.h"
#include "runtime/operators.h"
#include "runtime/resume.h"

namespace qm {

namespace {

// Codes 2 to 12 shared by the vector and the whole-array conversions: the converted value,
// or nothing when the conversion fails.
std::optional<vb::Variant> convertedByCode(const vb::Variant& x, int code) {
    try {
        switch (code) {
            case 2: return vb::Variant(vb::Val(vb::CStr(x)));
            case 3: return vb::Variant(vb::CStr(x));
            case 4: return vb::coerce(x, vb::vbInteger);
            case 5: return vb::coerce(x, vb::vbLong);
            case 6: return vb::coerce(x, vb::vbSingle);
            case 7: return vb::coerce(x, vb::vbDouble);
            case 8: return vb::coerce(x, vb::vbDate);
            case 9: return vb::coerce(x, vb::vbBoolean);
            case 10: return vb::coerce(x, vb::vbByte);
            case 11: return vb::coerce(x, vb::vbCurrency);
            case 12: return vb::coerce(x, vb::vbDecimal);
            default: return std::nullopt;
        }
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

// A position of the chosen vector, or nothing where it cannot be read.
struct VectorView {
    const vb::Variant* data;
    enum { kWhole, kRow, kColumn } how;
    int32_t fixed;  // the row or column number

    std::optional<vb::Variant> at(int64_t k) const {
        if (k < INT32_MIN || k > INT32_MAX) return std::nullopt;
        switch (how) {
            case kWhole: return arrayrules::element(*data, int32_t(k));
            case kRow: return arrayrules::cell(*data, fixed, int32_t(k));
            default: return arrayrules::cell(*data, int32_t(k), fixed);
        }
    }
};

bool isEmptyText(const vb::Variant& v) {
    return v.isEmpty() || (v.isString() && v.str().empty());
}

}  // namespace

vb::Variant MyArray::get_一维数组_转换元素数据类型(const vb::Variant& argS, int32_t row, int32_t col,
                                                    int16_t 指定行1指定列2, int16_t code,
                                                    int16_t num_start, const vb::Variant& num_end) {
    const vb::Variant w = get_arr_传入数据数组化(argS, 1, 1, u"");
    const vb::Array unsized{vb::vbVariant};

    int64_t lower = 0, upper = 0;
    std::optional<VectorView> view;
    const int16_t shape = arr_is_1维or2维(w);
    if (shape == 1) {
        view = VectorView{&w, VectorView::kWhole, 0};
        if (auto b = arrayrules::boundsOf(w, 1)) lower = b->lower, upper = b->upper;
    } else if (shape == 2 && (指定行1指定列2 == 1 || 指定行1指定列2 == 2)) {
        const bool byRow = 指定行1指定列2 == 1;
        const std::optional<vb::Bound> b = arrayrules::boundsOf(w, byRow ? 2 : 1);
        if (!b) return unsized;
        lower = b->lower;
        upper = b->upper;
        // A row is walked with a 16-bit column counter: columns past 32,767 stay Empty.
        view = VectorView{&w, byRow ? VectorView::kRow : VectorView::kColumn, byRow ? row : col};
    } else {
        return unsized;
    }
    const int64_t walkEnd = view->how == VectorView::kRow ? std::min<int64_t>(upper, 32767) : upper;

    if (code == 13) {
        int64_t first = lower, last = upper;
        if (!isEmptyText(num_end)) {
            const int64_t shift = view->how == VectorView::kWhole ? 0 : 1;
            std::optional<int64_t> end;
            try {
                end = vb::CLng(num_end);
            } catch (const vb::Error&) {
                return {};
            }
            first = num_start >= 0 ? num_start + shift : upper + num_start + 1;
            if (*end == 0)
                last = upper;
            else if (*end > 0)
                last = *end - 1 + shift;
            else
                last = upper + *end;
        }
        vb::Variant sum;
        for (int64_t k = first; k <= std::min(last, walkEnd); ++k) {
            std::optional<vb::Variant> x = view->at(k);
            if (!x) continue;
            vb::resume([&] { sum = vb::Add(sum, vb::Multiply(*x, vb::Variant(int16_t(1)))); });
        }
        return sum;
    }

    if (upper - lower + 1 > INT32_MAX) return unsized;
    vb::Array result(vb::vbVariant, {vb::Bound{0, int32_t(upper - lower)}});
    if (code >= 1 && code <= 12) {
        for (int64_t k = lower; k <= walkEnd; ++k) {
            std::optional<vb::Variant> x = view->at(k);
            if (!x) continue;
            if (code == 1) {
                result.at(int32_t(k - lower)) = std::move(*x);
            } else if (std::optional<vb::Variant> v = convertedByCode(*x, code)) {
                result.at(int32_t(k - lower)) = std::move(*v);
            }
        }
    }
    return vb::Variant(std::move(result));
}

}  // namespace qm
