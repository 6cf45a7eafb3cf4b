// The sorts of the array library. The system's sorts were described through an outside
// script engine and the browser component's List, with text keys that end in the source
// position; here they run natively with comparators that give the same orders (see
// sort_keys.h).
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/array/result_switch.h"
#include "lib/array/sort_keys.h"
#include "lib/array/value_rules.h"
#include "runtime/convert.h"
#include "runtime/operators.h"

namespace qm {

namespace {

using arrayrules::textOrEmpty;

constexpr vb::StringView kValueSeparator = u"|^|";

// The values mySort_JScript orders: a vector's elements, a column of a table, or the row
// of a one-row table. Nothing for other shapes.
std::optional<std::vector<vb::Variant>> valuesToSort(const vb::Variant& data, int16_t line) {
    if (!data.isArray() || !data.array().isSized()) return std::nullopt;
    const vb::Array& a = data.array();
    std::vector<vb::Variant> values;
    auto read = [&](int32_t i, int32_t j) {
        try {
            return a.get(i, j);
        } catch (const vb::Error&) {
            return vb::Variant();
        }
    };
    if (a.dims() == 1) {
        const vb::Bound b = a.bound(1);
        values.reserve(size_t(b.count()));
        for (int64_t i = b.lower; i <= b.upper; ++i) values.push_back(a.get(int32_t(i)));
        return values;
    }
    const vb::Bound rows = a.bound(1), cols = a.bound(2);
    if (rows.upper > 1) {
        values.reserve(size_t(rows.count()));
        for (int64_t r = rows.lower; r <= rows.upper; ++r) values.push_back(read(int32_t(r), line));
        return values;
    }
    // One row: its columns, counted with a 16-bit counter.
    if (cols.count() > 32767) return std::nullopt;
    for (int64_t c = cols.lower; c <= cols.upper; ++c) values.push_back(read(line, int32_t(c)));
    return values;
}

vb::String joined(const std::vector<vb::String>& parts) {
    vb::String out;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out.append(kValueSeparator);
        out.append(parts[k]);
    }
    return out;
}

}  // namespace

vb::Variant MyArray::mySort_JScript(vb::Variant& data, int16_t num_排序行列, int16_t No,
                                    int16_t No2) {
    std::vector<vb::String> valueTexts, positionTexts;
    if (No >= 1 && No <= 4) {
        if (std::optional<std::vector<vb::Variant>> values = valuesToSort(data, num_排序行列)) {
            const size_t n = values->size();
            std::vector<size_t> order(n);
            std::iota(order.begin(), order.end(), size_t(0));
            if (No <= 2) {
                std::vector<vb::String> texts(n);
                for (size_t i = 0; i < n; ++i) texts[i] = textOrEmpty((*values)[i]);
                std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                    return sortkeys::compareKeyTexts(texts[a], int64_t(a), texts[b], int64_t(b),
                                                     u"/#") < 0;
                });
                valueTexts.reserve(n);
                for (size_t i : order) valueTexts.push_back(texts[i]);
            } else {
                std::vector<double> numbers(n, 0.0);
                for (size_t i = 0; i < n; ++i) {
                    const vb::Variant& v = (*values)[i];
                    const bool emptyText = v.isEmpty() || (v.isString() && v.str().empty());
                    if (emptyText || !vb::IsNumeric(v)) continue;
                    try {
                        numbers[i] = vb::CDbl(v) + 0.0;  // no negative zero
                    } catch (const vb::Error&) {
                    }
                }
                // By value; equal values by position, ascending from 0 up and descending
                // below 0, as the keys value ± position / 10^12 order them.
                std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                    if (numbers[a] != numbers[b]) return numbers[a] < numbers[b];
                    return numbers[a] < 0 ? a > b : a < b;
                });
                valueTexts.reserve(n);
                for (size_t i : order) valueTexts.push_back(vb::CStr(vb::Variant(numbers[i])));
            }
            if (No == 2 || No == 4) {
                std::reverse(order.begin(), order.end());
                std::reverse(valueTexts.begin(), valueTexts.end());
            }
            positionTexts.reserve(n);
            for (size_t i : order) positionTexts.push_back(vb::CStr(vb::Variant(int64_t(i))));
        }
    }

    if (No2 == 2) {
        data = vb::Array::strings(std::move(valueTexts));
        return {};
    }
    if (No2 != 1) return {};
    vb::Array result(vb::vbVariant, {vb::Bound{1, 4}});
    result.at(3) = vb::Variant(joined(valueTexts));
    result.at(4) = vb::Variant(joined(positionTexts));
    result.at(1) = vb::Variant(vb::Array::strings(std::move(valueTexts)));
    result.at(2) = vb::Variant(vb::Array::strings(std::move(positionTexts)));
    return vb::Variant(std::move(result));
}

}  // namespace qm
