// Growing and shrinking vectors: myPush, the two amortised appenders Push and myPush_fast,
// myPop函数 and myReverse函数.
#include <cstdint>
#include <limits>
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/array/result_switch.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

constexpr int32_t kPushFirstReservation = 100000;
constexpr int32_t kPushSmallestCapacity = 64;
constexpr int32_t kPushFastLastPosition = 3000000;

// ReDim Preserve data(0 To upper) of the array a Variant holds; false when VB would refuse
// it (not an array, another lower bound, more than one dimension, too large).
bool resizeFromZero(vb::Variant& data, int64_t upper) {
    if (!data.isArray() || upper > std::numeric_limits<int32_t>::max()) return false;
    return vb::resume([&] { data.arrayMut().redimPreserve({vb::Bound{0, int32_t(upper)}}); });
}

}  // namespace

vb::Variant MyArray::myPush(vb::Variant& data, const vb::Variant& element, int16_t 仅byref模式1_同时返回2) {
    if (data.isEmpty()) {
        data = arr::vectorOf({element});
    } else if (data.isArray() && data.array().dims() <= 1) {
        vb::Array& a = data.arrayMut();
        if (!a.isSized()) {
            vb::resume([&] {
                a.redim({vb::Bound{0, 0}});
                a.set(0, element);
            });
        } else {
            // Extended at the upper end with its lower bound kept; the runtime's array grows
            // its storage geometrically, so a long run of pushes stays linear.
            const vb::Bound b = a.bound(1);
            if (b.upper < std::numeric_limits<int32_t>::max()) {
                const int32_t next = b.upper + 1;
                if (vb::resume([&] { a.redimPreserve({vb::Bound{b.lower, next}}); }))
                    vb::resume([&] { a.set(next, element); });
            }
        }
    }
    return 仅byref模式1_同时返回2 == 2 ? data : vb::Variant();
}

void MyArray::Push(vb::Variant& data, const vb::Variant& ele) {
    if (ele.isMissing()) {
        // The closing call trims the reservation to what was appended.
        if (pushFill_ < 1) {
            if (data.isArray()) data = vb::Array(data.array().elemType());
        } else {
            resizeFromZero(data, int64_t(pushFill_) - 1);
        }
        pushFill_ = 0;
        pushCapacity_ = 0;
        return;
    }

    if (pushCapacity_ == 0) {
        const int64_t upper = data.isArray() && data.array().isSized() && data.array().dims() >= 1
                                  ? int64_t(data.array().ubound(1))
                                  : int64_t(-2);
        if (upper >= -1) {
            pushFill_ = int32_t(upper + 1);
            resizeFromZero(data, int64_t(pushFill_) + kPushFirstReservation - 1);
            pushCapacity_ = int32_t(std::min<int64_t>(int64_t(pushFill_) + kPushFirstReservation - 1,
                                                      std::numeric_limits<int32_t>::max()));
        } else {
            data = vb::Variant(arr::allocate(0, kPushFirstReservation - 1));
            pushFill_ = 0;
            pushCapacity_ = kPushFirstReservation;
        }
    }

    if (pushFill_ == std::numeric_limits<int32_t>::max()) return;  // no further slot can exist
    ++pushFill_;
    if (pushFill_ > pushCapacity_) {
        int64_t grown = int64_t(pushCapacity_) * 3 / 2;
        if (grown < kPushSmallestCapacity) grown = kPushSmallestCapacity;
        if (grown > std::numeric_limits<int32_t>::max()) grown = std::numeric_limits<int32_t>::max();
        resizeFromZero(data, grown - 1);
        pushCapacity_ = int32_t(grown);
    }
    if (data.isArray()) {
        vb::Array& a = data.arrayMut();
        arr::setCell(a, int64_t(pushFill_) - 1, ele);
    }
}

vb::Variant MyArray::myPush_fast(vb::Variant& data, const vb::Variant& ele, int16_t 添加1除余2) {
    int16_t mode = 添加1除余2;
    if (!data.isArray() && vb::IsNumeric(data)) vb::resume([&] { mode = vb::CInt(data); });

    if (mode == 2) {
        // With nothing appended the resize to 0 .. -1 is refused and `data` stays as it is.
        if (pushFastCursor_ > 0) resizeFromZero(data, int64_t(pushFastCursor_) - 1);
        pushFastCursor_ = 0;
        return {};
    }

    int64_t upper = 0;
    if (data.isArray() && data.array().isSized()) upper = data.array().ubound(1);
    if (upper < kPushFastLastPosition) {
        if (data.isEmpty()) {
            data = vb::Variant(arr::allocate(0, kPushFastLastPosition));
            pushFastCursor_ = 0;
        } else {
            const bool hadElements = data.isArray() && !data.array().empty();
            pushFastCursor_ = hadElements ? int32_t(data.array().ubound(1)) + 1 : 0;
            resizeFromZero(data, kPushFastLastPosition);
        }
    }
    if (data.isArray()) arr::setCell(data.arrayMut(), pushFastCursor_, ele);
    if (pushFastCursor_ < std::numeric_limits<int32_t>::max()) ++pushFastCursor_;
    return {};
}

void MyArray::resetAppendersForTests() {
    pushFill_ = 0;
    pushCapacity_ = 0;
    pushFastCursor_ = 0;
}

vb::Variant MyArray::myPop函数(const vb::Variant& data, const vb::String& str_分隔符) {
    if (data.isString()) {
        const vb::StringView text = data.str();
        const int32_t at = vb::valueOr([&] { return vb::InStrRev(text, str_分隔符); }, int32_t(0));
        if (at == 0) return vb::Variant(vb::Array::strings({}));
        return vb::Variant(vb::Split(vb::Left(text, at - 1), str_分隔符));
    }
    // Every element but the last, as text, in storage order (a table column after column).
    // An element keeps its separators: nothing is joined and split again.
    std::vector<vb::String> texts;
    if (data.isArray()) {
        const vb::Array& a = data.array();
        const size_t n = a.size();
        if (n > 1) {
            texts.reserve(n - 1);
            for (size_t k = 0; k + 1 < n; ++k) texts.push_back(vb::TextOf(a.getLinear(k)));
        }
    }
    return vb::Variant(vb::Array::strings(std::move(texts)));
}

vb::Variant MyArray::myReverse函数(vb::Variant& argS, int16_t col, int16_t ByVal1ByRef2) {
    const bool isList = arr::isList(argS);
    vb::Variant source = argS;
    if (isList && !vb::resume([&] { source = vb::callByName(argS, u"valueS", vb::CallKind::Get, {}); }))
        return {};
    const vb::Variant values = get_arr_传入数据数组化(source, 1, 1, {});
    if (!values.isArray() || !values.array().isSized()) return deliverResult(argS, vb::Variant(), ByVal1ByRef2);

    const vb::Array& a = values.array();
    const vb::Bound rows = a.bound(1);
    const int64_t n = int64_t(rows.upper) - rows.lower;  // positions 0 to n

    if (a.dims() == 1 && isList) {
        // The list itself ends up reversed; nothing is returned or written back.
        for (int64_t i = 0; i <= n; ++i) {
            const vb::Variant v = arr::cellAt(a, rows.lower + n - i);
            vb::resume([&] { vb::callByName(argS, u"Set", vb::CallKind::Method, {vb::Variant(i + 1), v}); });
        }
        return {};
    }

    vb::Variant result;
    if (a.dims() == 1 || col != 0) {
        vb::Array out = arr::allocate(0, n);
        for (int64_t i = 0; i <= n; ++i)
            arr::setCell(out, i, a.dims() == 1 ? arr::cellAt(a, rows.lower + n - i)
                                                : arr::cellAt(a, rows.lower + n - i, col));
        result = vb::Variant(std::move(out));
    } else {
        const int64_t r = n + 1, c = arr::extent(a, 2);
        const int32_t colLower = a.lbound(2);
        vb::Array out = arr::allocate(1, r, 1, c);
        for (int64_t i = 1; i <= r; ++i)
            for (int64_t j = 1; j <= c; ++j)
                arr::setCell(out, i, j, arr::cellAt(a, rows.lower + r - i, colLower + j - 1));
        result = vb::Variant(std::move(out));
    }
    return deliverResult(argS, std::move(result), ByVal1ByRef2);
}

}  // namespace qm
