// Array factories: get_Array创建数组, np_arange, np_arange_依列号, get_取得二维数组.
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/files/kj_text.h"
#include "lib/files/my_class_files.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm {

namespace {

// start + i × step in 32-bit integers; nothing when it overflows (that element stays Empty).
std::optional<int32_t> sequenceValue(int32_t start, int64_t i, int32_t step) {
    // Computed in 64 bits so the range check sees the true value. For example, start 2147483646
    // with i 2 and step 1 gives 2147483648, which is out of range, so that element stays Empty.
    const int64_t v = int64_t(start) + i * int64_t(step);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return int32_t(v);
}

vb::String decimal(int32_t v) { return vb::CStr(vb::Variant(v)); }

// The value padded with zeros to `width` digits, the minus sign in front of the padding,
// as Format with a pattern of `width` zeros writes it.
vb::String zeroPadded(int32_t v, size_t width) {
    vb::String digits = decimal(v);
    // Traced on -12 with width 3: the digits "12" are padded to "012", and the sign is put back to
    // give "-012".
    const bool negative = !digits.empty() && digits[0] == u'-';
    if (negative) digits.erase(0, 1);
    if (digits.size() < width) digits.insert(0, width - digits.size(), u'0');
    return negative ? u"-" + digits : digits;
}

// The sequences these factories make are allocated at once; a count beyond this is refused
// like a ReDim that cannot be allocated (a worksheet has 1,048,576 rows).
constexpr int64_t kMaxSequence = MyArray::kMaxGeneratedEntries;

}  // namespace

vb::Variant MyArray::get_Array创建数组(int32_t num_元素数, int32_t num_起始数, int32_t num_步长, const vb::String& text,
                                      int16_t kind, int16_t 一维1二维2) {
    // The order of checks matters. A count of zero returns Empty before the kind is looked at, and
    // kind 2 with no text is Empty. Only after those do a bad count, kind or shape give the
    // unallocated result.
    const int64_t n = num_元素数;
    if (n == 0) return {};
    if (kind == 2 && text.empty()) return {};
    if (n < 0 || n > kMaxSequence || kind < 1 || kind > 9) return arr::unallocated();
    // Kinds 5 and 6 compute their values but join nothing: the caller receives Empty.
    if (kind == 5 || kind == 6) return {};

    size_t width = 0;  // kind 7: the characters of the last value's text
    if (kind == 7) {
        // The width is the length of the last value's text, sign included. For 1..12 that is 2
        // ("01"…"12"); for -12..-10 it is 3, since "-10" has three characters. When the last value
        // overflows, the width stays 0 and nothing is padded.
        if (const auto last = sequenceValue(num_起始数, n - 1, num_步长)) {
            vb::Variant pattern = myClassFiles().myRept(vb::Variant(u"0"), int32_t(decimal(*last).size()));
            width = pattern.isString() ? pattern.str().size() : 0;
        }
    }

    auto element = [&](int64_t i) -> vb::Variant {
        const std::optional<int32_t> v = sequenceValue(num_起始数, i, num_步长);
        // Kinds 2 and 8 ignore the computed value, so an overflowing step does not empty their
        // elements.
        if (kind == 2) return vb::Variant(text);
        if (kind == 8) return vb::Variant(vb::String());
        if (!v) return {};
        switch (kind) {
            case 1: return vb::Variant(*v);
            case 3: return vb::Variant(text + decimal(*v));
            case 4: return vb::Variant(decimal(*v) + text);
            case 7: return vb::Variant(zeroPadded(*v, width));
            // The value is converted to column letters (1 → "A", 27 → "AA"); a failing conversion
            // gives Empty.
            case 9: return vb::valueOr([&] { return myClassFiles().col(vb::Variant(*v), 1, 0); }, vb::Variant());
            default: return {};
        }
    };

    if (一维1二维2 == 1) {
        std::vector<vb::Variant> items;
        items.reserve(size_t(n));
        for (int64_t i = 0; i < n; ++i) items.push_back(element(i));
        return arr::vectorOf(std::move(items));
    }
    if (一维1二维2 == 2) {
        // Rows run from 1 to n and columns from 0 to 1. The values go in column 1, so column 0
        // stays Empty.
        vb::Array out = arr::allocate(1, n, 0, 1);
        for (int64_t r = 1; r <= n; ++r) arr::setCell(out, r, 1, element(r - 1));
        return vb::Variant(std::move(out));
    }
    return arr::unallocated();
}

vb::Variant MyArray::np_arange(int32_t num_元素数, int32_t num_起始数, int32_t num_步长) {
    const int64_t n = num_元素数;
    if (n == 0) return {};
    // The same checks as kind 1 of get_Array创建数组, with no text and no shape.
    if (n < 0 || n > kMaxSequence) return arr::unallocated();
    std::vector<vb::Variant> items;
    items.reserve(size_t(n));
    for (int64_t i = 0; i < n; ++i) {
        const std::optional<int32_t> v = sequenceValue(num_起始数, i, num_步长);
        items.push_back(v ? vb::Variant(*v) : vb::Variant());
    }
    return arr::vectorOf(std::move(items));
}

vb::Variant MyArray::np_arange_依列号(const vb::String& 起始列号, const vb::String& 终止列号, int32_t num_步长) {
    auto columnNumber = [](const vb::String& letters) -> int64_t {
        // Letters that do not convert give column 0, so "1" to "3" becomes a single element
        // holding 0.
        return vb::valueOr([&] { return int64_t(vb::CLng(kj::ColName(vb::Variant(letters), 1))); }, int64_t(0));
    };
    const int64_t first = columnNumber(起始列号), last = columnNumber(终止列号);
    // The count ignores the step: B..E gives four elements, which with step 2 are 2, 4, 6 and 8.
    const int64_t count = last - first + 1;  // whatever the step
    if (count <= 0) return {};
    return np_arange(int32_t(count), int32_t(first), num_步长);
}

vb::Variant MyArray::get_取得二维数组(const vb::Variant& data, int32_t index_row, int16_t index_col,
                                    int16_t 整体转换1选行转换2选列转换3) {
    if (!data.isArray()) {
        // Anything that is not an array, a range object included, becomes a 1×1 table holding it.
        vb::Array out = arr::allocate(1, 1, 1, 1);
        arr::setCell(out, 1, 1, data);
        return vb::Variant(std::move(out));
    }
    const vb::Array& a = data.array();
    if (arr_is_1维or2维(data) == 1) {
        // Read from 0 whatever the lower bound; the mode is not consulted.
        const int64_t n = arr::extent(a);
        if (n < 0) return arr::unallocated();
        // A nonzero column index takes precedence: the vector becomes an n×1 column. Otherwise a
        // nonzero row index gives a 1×n row, and with neither the result is unallocated.
        if (index_col > 0) {
            vb::Array out = arr::allocate(1, n, 1, 1);
            for (int64_t r = 1; r <= n; ++r) arr::setCell(out, r, 1, arr::cellAt(a, r - 1));
            return vb::Variant(std::move(out));
        }
        if (index_row > 0) {
            vb::Array out = arr::allocate(1, 1, 1, n);
            for (int64_t c = 1; c <= n; ++c) arr::setCell(out, 1, c, arr::cellAt(a, c - 1));
            return vb::Variant(std::move(out));
        }
        return arr::unallocated();
    }
    switch (整体转换1选行转换2选列转换3) {
        case 1: return data;
        case 2: {
            const vb::Bound cols = a.bound(2);
            // Row index_row copied into a 1-row table whose columns start at 0, whatever the
            // source's lower bound.
            vb::Array out = arr::allocate(1, 1, 0, cols.count() - 1);
            for (int64_t j = cols.lower; j <= cols.upper; ++j)
                arr::setCell(out, 1, j - cols.lower, arr::cellAt(a, index_row, j));
            return vb::Variant(std::move(out));
        }
        case 3: {
            const vb::Bound rows = a.bound(1);
            // Column index_col copied into a table with rows from 0 and a single column 1.
            vb::Array out = arr::allocate(0, rows.count() - 1, 1, 1);
            for (int64_t i = rows.lower; i <= rows.upper; ++i)
                arr::setCell(out, i - rows.lower, 1, arr::cellAt(a, i, index_col));
            return vb::Variant(std::move(out));
        }
        default: return {};
    }
}

}  // namespace qm
