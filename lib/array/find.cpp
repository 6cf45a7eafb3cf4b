// Find with offsets: the values at a fixed offset from the elements that pass a condition.
#include <optional>
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/array/value_rules.h"
#include "lib/condition/my_class_condition.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// Used for the index texts, which can hold offset targets beyond 32-bit range.
vb::String decimal(int64_t v) { return vb::fromUtf8(std::to_string(v)); }

vb::String joinedTexts(const std::vector<vb::String>& parts, const vb::String& separator) {
    vb::String out;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out += separator;
        out += parts[k];
    }
    return out;
}

vb::Variant textsVector(const std::vector<vb::String>& parts) {
    std::vector<vb::Variant> v(parts.begin(), parts.end());
    return arr::vectorOf(std::move(v));
}

}  // namespace

vb::Variant MyArray::myFind函数_Array_Offset(vb::Variant& data, const vb::Variant& text_or_arr,
                                             int16_t row, int16_t col, int16_t No, int16_t No2,
                                             const vb::String& 拼接符) {
    // The range is replaced by its values through the reference, so the caller's variable becomes
    // an array. A failure here is ignored and the range stays as it was.
    if (arr::isRange(data)) vb::resume([&] { data = arr::rangeValue(data); });
    const int16_t shape = arr_is_1维or2维(data);

    // An element passes when the matcher says so; one without a text form does not.
    auto passes = [&](const vb::Variant& element) {
        // Condition 16 passes every element without consulting the matcher.
        if (No == 16) return true;
        std::optional<vb::String> text = vb::TryCStr(element);
        if (!text) return false;
        return isMatchTrue(myClassCondition().is_True_文本与参数判断(
            vb::Variant(std::move(*text)), text_or_arr, No, 3, u",", 2, 1, 0, false, 1));
    };
    // The value text at the offset target: the empty text where there is none.
    auto targetText = [&](std::optional<vb::Variant> target) {
        return target ? arrayrules::textOrEmpty(*target) : vb::String();
    };

    std::vector<vb::String> values, indexes;
    bool found = false;
    // Mode 3 walks from the last element (or the last row and column) backwards, so its single hit
    // is the last one in storage order.
    const bool backwards = No2 == 3;
    // Modes 1 and 3 keep one hit and set found, which stops both loops. Mode 2 appends every hit
    // without stopping, and any other mode records nothing.
    auto record = [&](vb::String value, vb::String index) {
        if (No2 == 1 || No2 == 3) {
            values = {std::move(value)};
            indexes = {std::move(index)};
            found = true;
        } else if (No2 == 2) {
            values.push_back(std::move(value));
            indexes.push_back(std::move(index));
        }
    };

    if (shape == 1 && data.array().isSized()) {
        const vb::Bound b = data.array().bound(1);
        for (int64_t k = 0; k < b.count() && !found; ++k) {
            const int64_t i = backwards ? b.upper - k : b.lower + k;
            if (!passes(arr::cellAt(data.array(), i))) continue;
            // The target is the hit's index plus the row offset. A target outside the data, or
            // outside 32 bits, gives the empty value text while its index text is still reported.
            const int64_t t = i + row;
            record(targetText(t >= INT32_MIN && t <= INT32_MAX ? arrayrules::element(data, int32_t(t))
                                                               : std::nullopt),
                   decimal(t));
        }
    } else if (shape == 2 && data.isArray() && data.array().dims() == 2) {
        const vb::Bound rows = data.array().bound(1), cols = data.array().bound(2);
        // The column counter is 16-bit: columns past 32,767 are not walked.
        const int64_t colUpper = std::min<int64_t>(cols.upper, 32767);
        const int64_t colCount = std::max<int64_t>(0, colUpper - cols.lower + 1);
        for (int64_t k = 0; k < rows.count() && !found; ++k) {
            const int64_t i = backwards ? rows.upper - k : rows.lower + k;
            for (int64_t h = 0; h < colCount && !found; ++h) {
                const int64_t j = backwards ? colUpper - h : cols.lower + h;
                if (!passes(arr::cellAt(data.array(), i, j))) continue;
                // In a table, row adds to the row index and col to the column index, and the index
                // text is "row,col".
                const int64_t ti = i + row, tj = j + col;
                const bool inRange = ti >= INT32_MIN && ti <= INT32_MAX && tj >= INT32_MIN && tj <= INT32_MAX;
                record(targetText(inRange ? arrayrules::cell(data, int32_t(ti), int32_t(tj)) : std::nullopt),
                       decimal(ti) + u"," + decimal(tj));
            }
        }
    }

    // Elements 1 to 4 hold the values as a vector, the values joined, the indexes as a vector, and
    // the indexes joined.
    vb::Array result(vb::vbVariant, {vb::Bound{1, 4}});
    if (No2 == 1 || No2 == 3) {
        // With no hit, modes 1 and 3 still return one empty text in each place, whereas mode 2
        // with no hit leaves all four elements Empty.
        const vb::String value = found ? values[0] : vb::String();
        const vb::String index = found ? indexes[0] : vb::String();
        result.at(1) = textsVector({value});
        result.at(2) = vb::Variant(value);
        result.at(3) = textsVector({index});
        result.at(4) = vb::Variant(index);
    } else if (No2 == 2 && !values.empty()) {
        result.at(1) = textsVector(values);
        result.at(2) = vb::Variant(joinedTexts(values, 拼接符));
        result.at(3) = textsVector(indexes);
        result.at(4) = vb::Variant(joinedTexts(indexes, 拼接符));
    }
    return vb::Variant(std::move(result));
}

}  // namespace qm
