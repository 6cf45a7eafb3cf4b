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
#include "lib/array/sort_columns.h"
#include "lib/array/sort_keys.h"
#include "lib/array/value_rules.h"
#include "lib/condition/my_class_condition.h"
#include "lib/files/kj_text.h"
#include "runtime/convert.h"
#include "runtime/operators.h"
#include "runtime/resume.h"
#include "runtime/text.h"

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
            if (No <= 2) {
                // (text, position) pairs: short texts live inside the pair, which keeps the
                // comparisons local.
                std::vector<std::pair<vb::String, size_t>> keys(n);
                for (size_t i = 0; i < n; ++i) keys[i] = {textOrEmpty((*values)[i]), i};
                std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
                    return sortkeys::compareKeyTexts(a.first, int64_t(a.second), b.first,
                                                     int64_t(b.second), u"/#") < 0;
                });
                valueTexts.reserve(n);
                for (size_t k = 0; k < n; ++k) {
                    order[k] = keys[k].second;
                    valueTexts.push_back(std::move(keys[k].first));
                }
            } else {
                std::vector<std::pair<double, size_t>> keys(n);
                for (size_t i = 0; i < n; ++i) {
                    const vb::Variant& v = (*values)[i];
                    double x = 0.0;
                    const bool emptyText = v.isEmpty() || (v.isString() && v.str().empty());
                    if (!emptyText && vb::IsNumeric(v)) x = vb::valueOr([&] { return vb::CDbl(v); }, 0.0);
                    keys[i] = {x + 0.0, i};  // no negative zero
                }
                // By value; equal values by position, ascending from 0 up and descending
                // below 0, as the keys value ± position / 10^12 order them.
                std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
                    if (a.first != b.first) return a.first < b.first;
                    return a.first < 0 ? a.second > b.second : a.second < b.second;
                });
                valueTexts.reserve(n);
                for (size_t k = 0; k < n; ++k) {
                    order[k] = keys[k].second;
                    valueTexts.push_back(vb::CStr(vb::Variant(keys[k].first)));
                }
            }
            if (No == 2 || No == 4) {
                std::reverse(order.begin(), order.end());
                std::reverse(valueTexts.begin(), valueTexts.end());
            }
            positionTexts.reserve(n);
            for (size_t i : order) {
                vb::String t;
                sortkeys::appendPosition(t, int64_t(i));
                t.erase(0, std::min(t.find_first_not_of(u'0'), t.size() - 1));
                positionTexts.push_back(std::move(t));
            }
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


// ---- rows by several columns ----

namespace {

// One row's sort key. Text codes: the key part. Number codes: either the number with the
// texts of the further columns, or, for a value that is no number, the key part as text.
// Short texts live inside the key, which keeps the comparisons local.
struct RowKey {
    vb::String text;
    double number = 0;
    int64_t position = 0;
    bool isNumber = false;
    // Number codes: where the key text sits among the number keys, as its first characters
    // place it (numbers below 0 begin with "-" and a digit, the others with a digit).
    uint8_t band = 0;
};

// Bands of the number codes' keys, in order.
enum : uint8_t {
    kBeforeNumbers = 0,
    kNegatives = 1,
    kBetweenSigns = 2,
    kNonNegatives = 3,
    kAfterNumbers = 4,
};

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The band of a text key: its key text (the key part, then "|^|") against the keys of the
// numbers, which begin with "-" and a digit or with a digit.
uint8_t bandOfText(vb::StringView t) {
    const char16_t c0 = t.empty() ? u'|' : t[0];
    if (c0 < u'-') return kBeforeNumbers;
    if (c0 == u'-') {
        const char16_t c1 = t.size() < 2 ? u'|' : t[1];
        if (c1 < u'0') return kBeforeNumbers;
        if (c1 > u'9') return kBetweenSigns;
        return kNegatives;
    }
    if (c0 < u'0') return kBetweenSigns;
    if (c0 <= u'9') return kNonNegatives;
    return kAfterNumbers;
}

bool textKeyBefore(const RowKey& a, const RowKey& b) {
    return sortkeys::compareKeyTexts(a.text, a.position, b.text, b.position, kValueSeparator) < 0;
}

// The column numbers of a column list; nothing where an entry does not read as one.
std::vector<std::optional<int32_t>> columnNumbers(const std::vector<vb::Variant>& columns) {
    std::vector<std::optional<int32_t>> out;
    out.reserve(columns.size());
    for (size_t j = 0; j < columns.size(); ++j) {
        try {
            // The first sort column is a 16-bit number, as the system kept it.
            out.push_back(j == 0 ? int32_t(vb::CInt(columns[j])) : vb::CLng(columns[j]));
        } catch (const vb::Error&) {
            out.push_back(std::nullopt);
        }
    }
    return out;
}

// Reads the cells of one row (kind 2) or row array (kind 11), or the elements (kind 1).
class RowReader {
public:
    RowReader(const vb::Variant& data, int16_t kind) : data_(data), kind_(kind) {}

    // The element (kind 1) or the cell in column `column` (counted from 1); null where it
    // cannot be read.
    const vb::Variant* value(int64_t position, std::optional<int32_t> column) {
        if (kind_ == kKindVector) return arrayrules::peekElement(data_, position, scratch_);
        if (!column) return nullptr;
        if (kind_ == kKindTable) return arrayrules::peekCell(data_, position, *column, scratch_);
        const vb::Variant* row = arrayrules::peekElement(data_, position, rowScratch_);
        return row ? arrayrules::peekElement(*row, int64_t(*column) - 1, scratch_) : nullptr;
    }

    // Its text form as a view (valid until the next read), the empty text where there is
    // none.
    vb::StringView text(int64_t position, std::optional<int32_t> column) {
        vb::StringView view;
        const vb::Variant* v = value(position, column);
        if (!v || !arrayrules::textView(*v, view, textScratch_)) return {};
        return view;
    }

private:
    const vb::Variant& data_;
    int16_t kind_;
    vb::Variant scratch_, rowScratch_;
    vb::String textScratch_;
};

// A number key's value: the leading number of a text that begins with a digit, or with "-"
// and a digit, rounded to five decimals.
std::optional<double> numberOfKey(vb::StringView t) {
    const bool numeric = !t.empty() && (isDigit(t[0]) || (t[0] == u'-' && t.size() > 1 && isDigit(t[1])));
    if (!numeric) return std::nullopt;
    try {
        return sortkeys::roundedToFiveDecimals(vb::Val(t)) + 0.0;
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

}  // namespace

// The source positions in the order of mySort函数; empty when no key can be made.
std::vector<int64_t> sortedRowPositions(const vb::Variant& data,
                                        const std::vector<vb::Variant>& columns, int16_t code) {
    std::vector<int64_t> positions;
    if (code < 1 || code > 4) return positions;
    const int16_t kind = myArray().arr_get_具体数组种类(data).integer();
    if (kind != kKindVector && kind != kKindTable && kind != kKindVectorOfArrays) return positions;

    std::vector<std::optional<int32_t>> cols = columnNumbers(columns);
    if (cols.empty()) {
        if (kind != kKindVector) return positions;
        cols.emplace_back();  // a vector's key is its element, whatever the columns say
    }
    const int64_t first = kind == kKindTable ? 1 : 0;
    const int64_t last = data.array().ubound(1);
    if (last < first) return positions;
    RowReader reader(data, kind);
    const bool severalColumns = kind != kKindVector && cols.size() > 1;
    const bool byNumber = code >= 3;

    std::vector<RowKey> keys(size_t(last - first + 1));
    for (int64_t p = first; p <= last; ++p) {
        RowKey& key = keys[size_t(p - first)];
        key.position = p;
        bool leadDone = false;
        if (byNumber) {
            // A number's text begins with a digit, or "-" and a digit, whenever it is not a
            // date or a truth value; below 10^10 its rounded value is the one its text gives.
            const vb::Variant* v = reader.value(p, cols[0]);
            if (v && v->isNumber()) {
                const double x = vb::valueOr([&] { return vb::CDbl(*v); }, 0.0);
                if (std::fabs(x) < 1e10) {
                    key.isNumber = true;
                    key.number = sortkeys::roundedToFiveDecimals(x) + 0.0;
                    leadDone = true;
                }
            }
        }
        vb::StringView lead;
        if (!leadDone) {
            lead = reader.text(p, cols[0]);
            if (byNumber) {
                if (std::optional<double> n = numberOfKey(lead)) {
                    key.isNumber = true;
                    key.number = *n;
                    lead = {};
                }
            }
        }
        key.text.assign(lead);
        if (severalColumns)
            for (size_t j = 1; j < cols.size(); ++j) key.text.append(reader.text(p, cols[j]));
        if (byNumber)
            key.band = key.isNumber ? uint8_t(key.number < 0 ? kNegatives : kNonNegatives)
                                    : bandOfText(key.text);
    }

    std::vector<uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    if (byNumber) {
        // Number codes. Numbers among themselves by value; a text key keeps the place its key text
        // has against the numbers' keys. A text key that begins like a number key (possible only
        // when an empty first column leaves the further columns in front) follows the numbers of
        // its band, so that the order stays a strict weak one.
        // The band and the number decide most comparisons: kept side by side for the sort.
        struct Compact {
            uint8_t band;
            bool isText;
            double number;
            uint32_t index;
        };
        std::vector<Compact> compact(keys.size());
        for (uint32_t k = 0; k < keys.size(); ++k)
            compact[k] = Compact{keys[k].band, !keys[k].isNumber, keys[k].number, k};
        std::sort(compact.begin(), compact.end(), [&](const Compact& a, const Compact& b) {
            if (a.band != b.band) return a.band < b.band;
            if (a.isText != b.isText) return b.isText;
            if (!a.isText && a.number != b.number) return a.number < b.number;
            return textKeyBefore(keys[a.index], keys[b.index]);
        });
        for (size_t k = 0; k < compact.size(); ++k) order[k] = compact[k].index;
    } else
        std::sort(order.begin(), order.end(),
                  [&](uint32_t a, uint32_t b) { return textKeyBefore(keys[a], keys[b]); });
    if (code == 2 || code == 4) std::reverse(order.begin(), order.end());

    positions.reserve(order.size());
    for (uint32_t k : order) positions.push_back(keys[k].position);
    return positions;
}


// The column list of mySort函数 as a vector (letters already turned into numbers).
std::vector<vb::Variant> sortColumnList(const vb::Variant& spec) {
    vb::Variant list;
    if (spec.isArray()) {
        list = myArray().get_取一维simple(vb::Variant(spec), 1, 3, 1, 1);
    } else if (std::optional<vb::String> t = arrayrules::textForm(spec); t && t->find(u',') != vb::String::npos) {
        list = vb::Split(*t, u",");
    } else {
        list = vb::Array::vector({spec});
    }
    // Letters in the first entry: the whole list names columns by letter.
    if (list.isArray() && list.array().isSized() && list.array().dims() == 1) {
        const vb::Variant first = list.array().get(list.array().lbound());
        if (myClassCondition().myLike(first, 3, u"", 1)) list = kj::ColName(list, 1);
    }
    std::vector<vb::Variant> out;
    if (list.isArray() && list.array().isSized())
        for (int32_t i = list.array().lbound(); i <= list.array().ubound(); ++i)
            out.push_back(list.array().get(i));
    return out;
}

vb::Variant MyArray::mySort函数(vb::Variant& data, const vb::Variant& arr_排序列, int16_t code,
                                int16_t ByVal1ByRef2, int16_t 返子数组1仅返index2) {
    const std::vector<int64_t> order = sortedRowPositions(data, sortColumnList(arr_排序列), code);
    std::vector<vb::Variant> items;
    items.reserve(order.size());
    for (int64_t p : order) items.emplace_back(double(p));
    vb::Variant positions = vb::Array::vector(std::move(items));

    if (返子数组1仅返index2 == 2) return positions;
    if (返子数组1仅返index2 != 1) return {};
    vb::Variant sorted = get_Array_index过滤(data, positions, 1, 0, 1);
    if (ByVal1ByRef2 == 1) {
        vb::Array result(vb::vbVariant, {vb::Bound{1, 2}});
        result.at(1) = std::move(sorted);
        result.at(2) = std::move(positions);
        return vb::Variant(std::move(result));
    }
    return deliverResult(data, std::move(sorted), ByVal1ByRef2);
}


// ---- values through the List's order ----

vb::Variant MyArray::mySort(vb::Variant& data, const vb::Variant& RowColumn,
                            int32_t 指定列1指定行2, int16_t code, const vb::String& 分隔符,
                            int16_t ByVal1ByRef2) {
    const bool byNumber = code == 3 || code == 4;
    std::vector<vb::String> texts;
    std::vector<double> numbers;
    // A value is its text, or the leading number of its text; what has no text adds nothing.
    auto add = [&](const std::optional<vb::Variant>& v) {
        if (!v) return;
        std::optional<vb::String> t = arrayrules::textForm(*v);
        if (!t) return;
        if (!byNumber) {
            texts.push_back(std::move(*t));
            return;
        }
        try {
            numbers.push_back(vb::Val(*t));
        } catch (const vb::Error&) {
        }
    };

    if (code >= 1 && code <= 4) {
        const vb::Variant list = get_取一维simple(vb::Variant(RowColumn), 1, 3, 1, 1);
        std::vector<std::optional<int32_t>> lines;
        if (list.isArray() && list.array().isSized())
            for (int32_t i = list.array().lbound(); i <= list.array().ubound(); ++i) {
                try {
                    lines.push_back(vb::CLng(list.array().get(i)));
                } catch (const vb::Error&) {
                    lines.push_back(std::nullopt);
                }
            }
        const int16_t kind = arr_get_具体数组种类(data).integer();
        if (kind == kKindVector) {
            for (int64_t i = 0; i <= data.array().ubound(); ++i) add(arrayrules::element(data, int32_t(i)));
        } else if (kind == kKindTable && !lines.empty()) {
            const bool byColumn = 指定列1指定行2 == 1;
            const int64_t last = data.array().ubound(byColumn ? 1 : 2);
            auto cellOf = [&](int64_t k, const std::optional<int32_t>& line) -> std::optional<vb::Variant> {
                if (!line) return std::nullopt;
                return byColumn ? arrayrules::cell(data, int32_t(k), *line)
                                : arrayrules::cell(data, *line, int32_t(k));
            };
            for (int64_t k = 1; k <= last; ++k) {
                if (byNumber || lines.size() == 1) {
                    add(cellOf(k, lines[0]));
                    continue;
                }
                // Several lines: their texts joined; a cell without text spoils the row.
                vb::String joinedText;
                bool whole = true;
                for (size_t j = 0; j < lines.size() && whole; ++j) {
                    std::optional<vb::Variant> c = cellOf(k, lines[j]);
                    std::optional<vb::String> t = c ? arrayrules::textForm(*c) : std::nullopt;
                    if (!t) whole = false;
                    else joinedText += (j ? 分隔符 : vb::String()) + *t;
                }
                if (whole) texts.push_back(std::move(joinedText));
            }
        }
    }

    // Texts by code unit and numbers by value, equal ones in the order they came.
    std::vector<vb::Variant> sorted;
    if (byNumber) {
        std::stable_sort(numbers.begin(), numbers.end());
        sorted.reserve(numbers.size());
        for (double x : numbers) sorted.emplace_back(x);
    } else {
        std::stable_sort(texts.begin(), texts.end());
        sorted.reserve(texts.size());
        for (vb::String& t : texts) sorted.emplace_back(std::move(t));
    }
    if (code == 2 || code == 4) std::reverse(sorted.begin(), sorted.end());
    vb::Variant result = sorted.empty() ? vb::Variant(vb::Array(vb::vbVariant))
                                        : vb::Variant(vb::Array::vector(std::move(sorted)));
    return deliverResult(data, std::move(result), ByVal1ByRef2);
}

}  // namespace qm
