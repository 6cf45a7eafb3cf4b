// Element type conversions of vectors, rows, columns and whole arrays.
#include <optional>

#include "lib/array/my_array.h"
#include "lib/array/value_rules.h"
#include "lib/condition/my_class_condition.h"
#include "runtime/convert.h"
#include "runtime/operators.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// Codes 2 to 12 shared by the vector and the whole-array conversions: the converted value,
// or nothing when the conversion fails.
std::optional<vb::Variant> convertedByCode(const vb::Variant& x, int code) {
    // valueOr turns a failed conversion into nothing. Code 2 reads the text's leading number with
    // Val, so "12abc" gives 12 and a text with no leading number gives 0. Code 3 gives the text,
    // and 4 to 12 each coerce to one VB type. Any other code gives nothing.
    return vb::valueOr(
        [&]() -> std::optional<vb::Variant> {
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
        },
        std::optional<vb::Variant>());
}

// A position of the chosen vector, or nothing where it cannot be read.
struct VectorView {
    // The array the view reads; it has to stay alive while the view is used.
    const vb::Variant* data;
    // kWhole reads a vector. kRow holds row fixed and walks the columns, and kColumn holds column
    // fixed and walks the rows.
    enum { kWhole, kRow, kColumn } how;
    int32_t fixed;  // the row or column number

    std::optional<vb::Variant> at(int64_t k) const {
        // A position outside the 32-bit range cannot be indexed, so it reads as nothing, like any
        // position the array cannot give.
        if (k < INT32_MIN || k > INT32_MAX) return std::nullopt;
        switch (how) {
            case kWhole: return arrayrules::element(*data, int32_t(k));
            case kRow: return arrayrules::cell(*data, fixed, int32_t(k));
            default: return arrayrules::cell(*data, int32_t(k), fixed);
        }
    }
};

// Empty or the zero-length text, the form in which num_end means no range.
bool isEmptyText(const vb::Variant& v) {
    return v.isEmpty() || (v.isString() && v.str().empty());
}

}  // namespace

vb::Variant MyArray::get_一维数组_转换元素数据类型(const vb::Variant& argS, int32_t row, int32_t col,
                                                    int16_t 指定行1指定列2, int16_t code,
                                                    int16_t num_start, const vb::Variant& num_end) {
    // Data in whatever form it comes is first made into an array. Any shape other than a vector,
    // or a table with 指定行1指定列2 of 1 or 2, gives an unsized Variant array.
    const vb::Variant w = get_arr_传入数据数组化(argS, 1, 1, u"");
    const vb::Array unsized{vb::vbVariant};

    int64_t lower = 0, upper = 0;
    std::optional<VectorView> view;
    const int16_t shape = arr_is_1维or2维(w);
    // A vector is walked over its own bounds; row and col play no part.
    if (shape == 1) {
        view = VectorView{&w, VectorView::kWhole, 0};
        if (auto b = arrayrules::boundsOf(w, 1)) lower = b->lower, upper = b->upper;
    } else if (shape == 2 && (指定行1指定列2 == 1 || 指定行1指定列2 == 2)) {
        const bool byRow = 指定行1指定列2 == 1;
        // A row walks the column bounds (dimension 2) and a column walks the row bounds (dimension
        // 1). A table without them gives the unsized array.
        const std::optional<vb::Bound> b = arrayrules::boundsOf(w, byRow ? 2 : 1);
        if (!b) return unsized;
        lower = b->lower;
        upper = b->upper;
        // A row is walked with a 16-bit column counter: columns past 32,767 stay Empty.
        view = VectorView{&w, byRow ? VectorView::kRow : VectorView::kColumn, byRow ? row : col};
    } else {
        return unsized;
    }
    // Both the sum and the copy loop stop at walkEnd, while the result below still spans the full
    // width.
    const int64_t walkEnd = view->how == VectorView::kRow ? std::min<int64_t>(upper, 32767) : upper;

    // Code 13 sums instead of converting. Without num_end the whole walk is summed; otherwise
    // num_start and num_end pick the range, shifted by one for a row or column. Example on a row
    // with columns 1 to 5: num_start 0 and num_end 3 give columns 1 to 3. num_start -2 makes first
    // 4. num_end 0 makes last 5, and -1 makes last 4.
    if (code == 13) {
        int64_t first = lower, last = upper;
        if (!isEmptyText(num_end)) {
            const int64_t shift = view->how == VectorView::kWhole ? 0 : 1;
            int64_t end = 0;
            // A num_end that CLng cannot convert ends the call with Empty.
            if (!vb::resume([&] { end = vb::CLng(num_end); })) return {};
            first = num_start >= 0 ? num_start + shift : upper + num_start + 1;
            if (end == 0)
                last = upper;
            else if (end > 0)
                last = end - 1 + shift;
            else
                last = upper + end;
        }
        // Starts Empty, and Empty plus the first value gives that value, so an empty range returns
        // Empty. Times 1 turns numeric texts into Doubles, and a value that cannot be multiplied
        // or added is skipped by resume.
        vb::Variant sum;
        for (int64_t k = first; k <= std::min(last, walkEnd); ++k) {
            std::optional<vb::Variant> x = view->at(k);
            if (!x) continue;
            vb::resume([&] { sum = vb::Add(sum, vb::Multiply(*x, vb::Variant(int16_t(1)))); });
        }
        return sum;
    }

    // The result's length, upper - lower + 1, must fit its 32-bit bounds.
    if (upper - lower + 1 > INT32_MAX) return unsized;
    // The result always counts from 0: a column over rows 1 to 3 fills positions 0 to 2.
    vb::Array result(vb::vbVariant, {vb::Bound{0, int32_t(upper - lower)}});
    // Any other code returns the sized array with every position Empty. Positions that cannot be
    // read or converted also stay Empty.
    if (code >= 1 && code <= 12) {
        for (int64_t k = lower; k <= walkEnd; ++k) {
            std::optional<vb::Variant> x = view->at(k);
            if (!x) continue;
            // Code 1 copies the value as it is.
            if (code == 1) {
                result.at(int32_t(k - lower)) = std::move(*x);
            } else if (std::optional<vb::Variant> v = convertedByCode(*x, code)) {
                result.at(int32_t(k - lower)) = std::move(*v);
            }
        }
    }
    return vb::Variant(std::move(result));
}


// ---- whole arrays, in place ----

namespace {

// The date format of get_日期返回格式 for a date code, 0 for the other codes.
int16_t dateFormatOf(int code) {
    // Only the date branch of convertedInPlace uses this, and for code 13 it picks its own format
    // there.
    switch (code) {
        case 8: return 5;
        case 81: return 2;
        case 82: return 1;
        case 83: return 4;
        case 84: return 3;
        default: return 0;
    }
}

// The codes that change anything. Code 1 and every other code leave the array as it came in,
// though delivery still applies.
bool convertsSomething(int code) {
    return (code >= 2 && code <= 13) || code == 21 || (code >= 81 && code <= 84) || code == 18 ||
           code == 19;
}

// The element converted by a whole-array code; nothing keeps it.
std::optional<vb::Variant> convertedInPlace(const vb::Variant& x, int code, bool vector) {
    // Code 21 applies only to vectors and only to numeric elements, which become Val of their
    // text. Any other element stays.
    if (code == 21) {
        if (!vector || !vb::IsNumeric(x)) return std::nullopt;
        return convertedByCode(x, 2);
    }
    if (code == 18 || code == 19) {
        // Arrays stay as they are. Null stays Null, and any other value becomes its text in upper
        // (18) or lower (19) case; a value with no text form stays.
        if (x.isArray()) return std::nullopt;
        return vb::valueOr(
            [&] {
                return x.isNull() ? x : vb::Variant(code == 18 ? vb::UCase(vb::CStr(x)) : vb::LCase(vb::CStr(x)));
            },
            std::optional<vb::Variant>());
    }
    if (code == 8 || code == 13 || (code >= 81 && code <= 84)) {
        int16_t format = dateFormatOf(code);
        // Code 13 picks format 6 when the text holds a colon and format 2 otherwise.
        if (code == 13) {
            std::optional<vb::String> t = vb::TryCStr(x);
            format = t && t->find(u':') != vb::String::npos ? 6 : 2;
        }
        // A date conversion that fails leaves the element as it was.
        return vb::valueOr([&] { return myClassCondition().get_日期返回格式(vb::Variant(x), format, 1, 0, 1); },
                           std::optional<vb::Variant>());
    }
    return convertedByCode(x, code);
}

}  // namespace

vb::Variant MyArray::get_数据类型转换_数组元素(vb::Variant& data_range, int16_t code,
                                               const vb::Variant& col, int16_t ByVal1ByRef2) {
    // Shape 1 also needs a sized vector, and shape 2 excludes code 21. Any other combination
    // converts nothing but still goes through delivery.
    vb::Variant w = get_arr_传入数据数组化(data_range, 1, 1, u"");
    const int16_t shape = arr_is_1维or2维(w);

    if (shape == 1 && convertsSomething(code) && w.array().isSized()) {
        const vb::Bound b = w.array().bound(1);
        if (code == 3) {
            // Texts into a String() with the same bounds; no text form leaves "".
            vb::Array texts(vb::vbString, {b});
            for (int64_t i = b.lower; i <= b.upper; ++i)
                if (std::optional<vb::Variant> x = arrayrules::element(w, int32_t(i)))
                    if (std::optional<vb::String> t = vb::TryCStr(*x))
                        texts.set(int32_t(i), vb::Variant(std::move(*t)));
            w = vb::Variant(std::move(texts));
        } else {
            vb::Array& a = w.arrayMut();
            // Elements are replaced one by one. A set the array's element type refuses is caught
            // by resume and leaves the old value.
            for (int64_t i = b.lower; i <= b.upper; ++i) {
                std::optional<vb::Variant> x = arrayrules::element(w, int32_t(i));
                if (!x) continue;
                if (std::optional<vb::Variant> v = convertedInPlace(*x, code, true))
                    vb::resume([&] { a.set(int32_t(i), std::move(*v)); });
            }
        }
    } else if (shape == 2 && w.isArray() && convertsSomething(code) && code != 21) {
        const std::optional<vb::Bound> rows = arrayrules::boundsOf(w, 1), cols = arrayrules::boundsOf(w, 2);
        // Made the caller's own copy once; cells are then read in place, not copied out.
        vb::Array& a = w.arrayMut();
        vb::Variant scratch;
        // Converts one cell. Indexes outside 32 bits, and cells peekCell cannot give, are skipped.
        auto convertCell = [&](int64_t r, int64_t c) {
            if (r < INT32_MIN || r > INT32_MAX || c < INT32_MIN || c > INT32_MAX) return;
            const vb::Variant* x = arrayrules::peekCell(w, r, c, scratch);
            if (!x) return;
            if (std::optional<vb::Variant> v = convertedInPlace(*x, code, false))
                vb::resume([&] { a.set(int32_t(r), int32_t(c), std::move(*v)); });
        };
        if (rows && cols) {
            std::vector<std::optional<int64_t>> chosen;  // nothing: every column
            bool every = false;
            // A list of columns: each entry is read with CLng. An entry that fails stays in the
            // list as nothing and is skipped below. Example: col = Array(1, 3) converts only
            // columns 1 and 3.
            if (col.isArray()) {
                const vb::Array& list = col.array();
                if (list.isSized())
                    for (size_t k = 0; k < list.size(); ++k)
                        chosen.push_back(vb::valueOr([&] { return std::optional<int64_t>(vb::CLng(list.getLinear(k))); },
                                                     std::optional<int64_t>()));
            } else {
                // 0 (Empty too) is every column; a value that does not compare counts as 0.
                const vb::CompareResult zero = vb::valueOr(
                    [&] { return vb::compareValues(col, vb::Variant(int16_t(0))); },
                    vb::CompareResult::Null);
                // Empty and 0 compare Equal, and a value that cannot be compared gives Null; both
                // mean every column. A plain 2 chooses column 2.
                if (zero == vb::CompareResult::Equal || zero == vb::CompareResult::Null)
                    every = true;
                else
                    chosen.push_back(vb::valueOr([&] { return std::optional<int64_t>(vb::CLng(col)); },
                                                 std::optional<int64_t>()));
            }
            if (every) {
                for (int64_t r = rows->lower; r <= rows->upper; ++r)
                    for (int64_t c = cols->lower; c <= cols->upper; ++c) convertCell(r, c);
            } else {
                // A column listed twice is converted twice.
                for (const std::optional<int64_t>& c : chosen)
                    if (c)
                        for (int64_t r = rows->lower; r <= rows->upper; ++r) convertCell(r, *c);
            }
        }
    }

    // Delivery 1 returns the converted copy. Any other value writes it back into data_range and
    // returns Empty.
    if (ByVal1ByRef2 == 1) return w;
    data_range = std::move(w);
    return {};
}

}  // namespace qm
