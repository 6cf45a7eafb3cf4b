// The sorts of the array library: values ordered by a key text (UTF-16 code units; several
// columns join into one key) or by the leading number of their text, ascending or
// descending, with equal keys in the order of their source positions. sort_keys.h holds the
// comparators that give these orders.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <numeric>
#include <optional>
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/array/result_switch.h"
#include "lib/array/sort_columns.h"
#include "lib/array/sort_keys.h"
#include "lib/array/value_rules.h"
#include "lib/condition/my_class_condition.h"
#include "lib/files/kj_text.h"
#include "runtime/convert.h"
#include "runtime/large_pages.h"
#include "runtime/operators.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

using arrayrules::textOrEmpty;

constexpr vb::StringView kValueSeparator = u"|^|";

// Calls visit(value) for each value mySort_JScript orders, in order: a vector's elements, a
// column of a table, or the row of a one-row table; a cell that cannot be read is Empty.
// False (and no call) for other shapes.
template <class Visit>
bool forEachValueToSort(const vb::Variant& data, int16_t line, Visit&& visit) {
    if (!data.isArray() || !data.array().isSized()) return false;
    const vb::Array& a = data.array();
    static const vb::Variant kEmpty;
    vb::Variant scratch;
    if (a.dims() == 1) {
        const vb::Bound b = a.bound(1);
        for (int64_t i = b.lower; i <= b.upper; ++i) {
            const vb::Variant* v = arrayrules::peekElement(data, i, scratch);
            visit(v ? *v : kEmpty);
        }
        return true;
    }
    const vb::Bound rows = a.bound(1), cols = a.bound(2);
    if (rows.upper > 1) {
        for (int64_t r = rows.lower; r <= rows.upper; ++r) {
            const vb::Variant* v = arrayrules::peekCell(data, r, line, scratch);
            visit(v ? *v : kEmpty);
        }
        return true;
    }
    // One row: its columns, counted with a 16-bit counter.
    if (cols.count() > 32767) return false;
    for (int64_t c = cols.lower; c <= cols.upper; ++c) {
        const vb::Variant* v = arrayrules::peekCell(data, line, c, scratch);
        visit(v ? *v : kEmpty);
    }
    return true;
}

// How many values forEachValueToSort visits.
size_t countOfValuesToSort(const vb::Variant& data) {
    const vb::Array& a = data.array();
    if (a.dims() == 1 || a.bound(1).upper > 1) return size_t(a.bound(1).count());
    return size_t(a.bound(2).count());
}

// A number key's value: 0 for the empty text and what is no number.
double numberOfValue(const vb::Variant& v) {
    if (v.type() == vb::vbDouble) return v.dbl() + 0.0;  // no negative zero
    const bool emptyText = v.isEmpty() || (v.isString() && v.str().empty());
    if (emptyText || !vb::IsNumeric(v)) return 0.0;
    return vb::valueOr([&] { return vb::CDbl(v); }, 0.0) + 0.0;
}

// The value and position texts of mySort_JScript's result, in sorted order, with their
// lengths added up.
//
// Each value and position is a text of its own in the result, and a million of them are
// most of the call's work (their memory more than their making): each is made once, in the
// call's batch of texts, straight into the result's lists, and a value equal to its
// neighbour, or a text of the data, is shared rather than copied.
struct SortedTexts {
    std::vector<vb::Variant> values, positions;
    size_t valuesSize = 0, positionsSize = 0;
};

// `valueAt(k)` gives the k-th value of n as a String Variant, `sourceAt(k)` its source
// offset; no positions unless asked for.
template <class ValueAt, class SourceAt>
SortedTexts sortedTexts(size_t n, bool withPositions, vb::TextBatch& batch, ValueAt&& valueAt, SourceAt&& sourceAt) {
    SortedTexts out;
    vb::reserveRoom(out.values, n);
    for (size_t k = 0; k < n; ++k) {
        out.values.push_back(valueAt(k));
        out.valuesSize += out.values.back().str().size();
    }
    if (!withPositions) return out;
    vb::reserveRoom(out.positions, n);
    for (size_t k = 0; k < n; ++k) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, uint32_t(sourceAt(k))).ptr;
        const size_t n = size_t(end - digits);
        out.positions.push_back(batch.textOf(n, [&](char16_t* at) { std::copy(digits, end, at); }));
        out.positionsSize += n;
    }
    return out;
}

// The texts joined by the separator, written straight into the result's text.
vb::Variant joinedText(const std::vector<vb::Variant>& texts, size_t size) {
    const size_t n = texts.size();
    return vb::Variant::textOf(size + (n == 0 ? 0 : (n - 1) * kValueSeparator.size()), [&](char16_t* at) {
        for (size_t k = 0; k < n; ++k) {
            if (k > 0) at = std::copy(kValueSeparator.begin(), kValueSeparator.end(), at);
            // Most texts are a few code units: a plain loop beats a call to copy them.
            for (char16_t c : texts[k].str()) *at++ = c;
        }
    });
}

// No2 1: the four-part result; 2: the values into `data`.
vb::Variant sortResult(vb::Variant& data, SortedTexts texts, int16_t No2) {
    if (No2 == 2) {
        data = vb::Array::stringsOf(std::move(texts.values));
        return {};
    }
    vb::Array result(vb::vbVariant, {vb::Bound{1, 4}});
    result.at(3) = joinedText(texts.values, texts.valuesSize);
    result.at(4) = joinedText(texts.positions, texts.positionsSize);
    result.at(1) = vb::Array::stringsOf(std::move(texts.values));
    result.at(2) = vb::Array::stringsOf(std::move(texts.positions));
    return vb::Variant(std::move(result));
}

}  // namespace

vb::Variant MyArray::mySort_JScript(vb::Variant& data, int16_t num_排序行列, int16_t No,
                                    int16_t No2) {
    if (No2 != 1 && No2 != 2) return {};
    const bool sized = data.isArray() && data.array().isSized();
    // The keys go out of scope before the joined texts are made, so that those can take
    // their memory.
    SortedTexts sorted;
    vb::TextBatch batch;
    if (No >= 1 && No <= 2) {
        // Texts: a view of each value that is a text, a copy of the text form of the others.
        // A text of the data goes into the result as it is (unless it carries a mark of the
        // code that made it).
        std::vector<vb::StringView> texts;
        std::vector<const vb::Variant*> shared;
        std::deque<vb::String> owned;
        if (sized) {
            texts.reserve(countOfValuesToSort(data));
            shared.reserve(texts.capacity());
        }
        const bool any = forEachValueToSort(data, num_排序行列, [&](const vb::Variant& v) {
            if (v.isString()) {
                texts.push_back(v.str());
                shared.push_back(v.textMark() == 0 ? &v : nullptr);
            } else {
                owned.push_back(textOrEmpty(v));
                texts.push_back(owned.back());
                shared.push_back(nullptr);
            }
        });
        std::vector<uint32_t> order;
        if (any) order = sortkeys::orderOfKeyTexts(texts, 0, u"/#");
        if (No == 2) std::reverse(order.begin(), order.end());
        sorted = sortedTexts(
            order.size(), No2 == 1, batch,
            [&](size_t k) {
                const uint32_t i = order[k];
                return shared[i] ? *shared[i] : batch.text(texts[i]);
            },
            [&](size_t k) { return order[k]; });
    } else if (No >= 3 && No <= 4) {
        sortkeys::RadixItems keys;
        if (sized) keys.reserve(countOfValuesToSort(data));
        forEachValueToSort(data, num_排序行列, [&](const vb::Variant& v) {
            keys.push_back(sortkeys::RadixItem{sortkeys::orderedBits(numberOfValue(v)),
                                               uint32_t(keys.size()), 0});
        });
        // By value, equal values in source order; then equal values below 0 the other way
        // round, as the keys value - position / 10^12 order them.
        sortkeys::radixSort(keys);
        for (size_t k = 0; k < keys.size();) {
            size_t end = k + 1;
            while (end < keys.size() && keys[end].key == keys[k].key) ++end;
            if (sortkeys::numberOfBits(keys[k].key) < 0) std::reverse(keys.begin() + ptrdiff_t(k), keys.begin() + ptrdiff_t(end));
            k = end;
        }
        if (No == 4) std::reverse(keys.begin(), keys.end());
        vb::Variant previous;
        sorted = sortedTexts(
            keys.size(), No2 == 1, batch,
            [&](size_t k) {
                // Equal neighbours share their text.
                if (k == 0 || keys[k].key != keys[k - 1].key)
                    previous = vb::CStrText(vb::Variant(sortkeys::numberOfBits(keys[k].key)), batch);
                return previous;
            },
            [&](size_t k) { return keys[k].index; });
    }
    return sortResult(data, std::move(sorted), No2);
}


// ---- rows by several columns ----

namespace {

// Bands of the number codes' keys, in order: where a key sits among the number keys, as its
// first characters place it (numbers below 0 begin with "-" and a digit, the others with a
// digit).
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

// The column numbers of a column list; nothing where an entry does not read as one.
std::vector<std::optional<int32_t>> columnNumbers(const std::vector<vb::Variant>& columns) {
    std::vector<std::optional<int32_t>> out;
    out.reserve(columns.size());
    for (size_t j = 0; j < columns.size(); ++j) {
        // The first sort column is a 16-bit number, as the system kept it.
        out.push_back(vb::valueOr([&] { return j == 0 ? int32_t(vb::CInt(columns[j])) : vb::CLng(columns[j]); },
                                  std::optional<int32_t>()));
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
        return textOf(value(position, column));
    }

    vb::StringView textOf(const vb::Variant* v) {
        vb::StringView view;
        if (!v || !arrayrules::textView(*v, view, textScratch_)) return {};
        return view;
    }

    // The text of a value read last as a view that lasts as long as the data: the text in
    // the data itself where it is one, else a copy kept in `owned`.
    vb::StringView lasting(const vb::Variant* v, std::deque<vb::String>& owned) {
        if (v && v->isString() && v != &scratch_) return v->str();
        owned.emplace_back(textOf(v));
        return owned.back();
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
    return vb::valueOr([&] { return sortkeys::roundedToFiveDecimals(vb::Val(t)) + 0.0; },
                       std::optional<double>());
}

}  // namespace

RowOrder sortRows(const vb::Variant& data, const std::vector<vb::Variant>& columns, int16_t code) {
    RowOrder out;
    if (code < 1 || code > 4) return out;
    const int16_t kind = myArray().arr_get_具体数组种类(data).integer();
    if (kind != kKindVector && kind != kKindTable && kind != kKindVectorOfArrays) return out;

    std::vector<std::optional<int32_t>> cols = columnNumbers(columns);
    if (cols.empty()) {
        if (kind != kKindVector) return out;
        cols.emplace_back();  // a vector's key is its element, whatever the columns say
    }
    const int64_t first = kind == kKindTable ? 1 : 0;
    const int64_t last = data.array().ubound(1);
    if (last < first) return out;
    RowReader reader(data, kind);
    const bool severalColumns = kind != kKindVector && cols.size() > 1;
    const bool byNumber = code >= 3;
    const size_t n = size_t(last - first + 1);

    // The key part of each row as text (text codes; number codes: the text that follows the
    // number, or the whole key part of a value that is no number).
    std::vector<vb::StringView> texts(n);
    auto restOfRow = [&](int64_t p, vb::StringView lead) {
        vb::String joinedText(lead);
        for (size_t j = 1; j < cols.size(); ++j) joinedText.append(reader.text(p, cols[j]));
        out.owned.push_back(std::move(joinedText));
        return vb::StringView(out.owned.back());
    };

    std::vector<uint32_t> order;
    if (!byNumber) {
        for (size_t i = 0; i < n; ++i) {
            const int64_t p = first + int64_t(i);
            if (severalColumns) {
                texts[i] = restOfRow(p, reader.text(p, cols[0]));
            } else {
                texts[i] = reader.lasting(reader.value(p, cols[0]), out.owned);
            }
        }
        order = sortkeys::orderOfKeyTexts(texts, first, kValueSeparator);
    } else {
        // Numbers among themselves by value; a text key keeps the place its key text has
        // against the numbers' keys. A text key that begins like a number key (possible only
        // when an empty first column leaves the further columns in front) follows the numbers
        // of its band, so that the order stays a strict weak one. Group: the band, numbers
        // before texts.
        sortkeys::RadixItems items(n);
        std::vector<uint8_t> isText(n);
        for (size_t i = 0; i < n; ++i) {
            const int64_t p = first + int64_t(i);
            std::optional<double> number;
            // A number's text begins with a digit, or "-" and a digit, whenever it is not a
            // date or a truth value; below 10^10 its rounded value is the one its text gives.
            const vb::Variant* v = reader.value(p, cols[0]);
            if (v && v->isNumber()) {
                const double x = vb::valueOr([&] { return vb::CDbl(*v); }, 0.0);
                if (std::fabs(x) < 1e10) number = sortkeys::roundedToFiveDecimals(x) + 0.0;
            }
            vb::StringView lead;
            if (!number) {
                lead = reader.textOf(v);
                number = numberOfKey(lead);
                if (number) lead = {};
            }
            if (severalColumns)
                texts[i] = restOfRow(p, lead);
            else if (!number)
                texts[i] = reader.lasting(v, out.owned);
            if (number) {
                items[i] = sortkeys::RadixItem{sortkeys::orderedBits(*number), uint32_t(i),
                                               uint8_t(2 * (*number < 0 ? kNegatives : kNonNegatives))};
            } else {
                isText[i] = 1;
                items[i] = sortkeys::RadixItem{sortkeys::keyPrefix(texts[i], p, kValueSeparator),
                                               uint32_t(i), uint8_t(2 * bandOfText(texts[i]) + 1)};
            }
        }
        sortkeys::radixSort(items);
        // Equal numbers and texts of equal beginnings: by their whole key texts. Equal
        // numbers with nothing after them are in source order already.
        auto before = [&](const sortkeys::RadixItem& a, const sortkeys::RadixItem& b) {
            return sortkeys::compareKeyTexts(texts[a.index], first + a.index, texts[b.index],
                                             first + b.index, kValueSeparator) < 0;
        };
        for (size_t k = 0; k < n;) {
            size_t end = k + 1;
            bool rest = !texts[items[k].index].empty();
            for (; end < n && items[end].key == items[k].key && items[end].group == items[k].group; ++end)
                rest = rest || !texts[items[end].index].empty();
            if (end - k > 1 && rest)
                std::sort(items.begin() + ptrdiff_t(k), items.begin() + ptrdiff_t(end), before);
            k = end;
        }
        order.resize(n);
        for (size_t k = 0; k < n; ++k) order[k] = items[k].index;
    }
    if (code == 2 || code == 4) std::reverse(order.begin(), order.end());

    out.positions.reserve(n);
    for (uint32_t i : order) out.positions.push_back(first + int64_t(i));
    // Text codes on a vector or one column: the key parts are the elements' or cells' texts.
    if (!byNumber && !severalColumns && (kind == kKindVector || cols[0])) {
        out.keyParts.reserve(n);
        for (uint32_t i : order) out.keyParts.push_back(texts[i]);
    }
    return out;
}


// The column list of mySort函数 as a vector (letters already turned into numbers).
std::vector<vb::Variant> sortColumnList(const vb::Variant& spec) {
    vb::Variant list;
    if (spec.isArray()) {
        list = myArray().get_取一维simple(vb::Variant(spec), 1, 3, 1, 1);
    } else if (std::optional<vb::String> t = vb::TryCStr(spec); t && t->find(u',') != vb::String::npos) {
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
    const std::vector<int64_t> order = sortRows(data, sortColumnList(arr_排序列), code).positions;
    std::vector<vb::Variant> items;
    items.reserve(order.size());
    for (int64_t p : order) items.emplace_back(double(p));
    vb::Variant positions = vb::Array::vector(std::move(items));

    if (返子数组1仅返index2 == 2) return positions;
    if (返子数组1仅返index2 != 1) return {};
    vb::Variant sorted = get_Array_index过滤(data, positions, 1, 0, 1);
    if (ByVal1ByRef2 == 1) return arr::pairOf(std::move(sorted), std::move(positions));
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
        std::optional<vb::String> t = vb::TryCStr(*v);
        if (!t) return;
        if (!byNumber) {
            texts.push_back(std::move(*t));
            return;
        }
        vb::resume([&] { numbers.push_back(vb::Val(*t)); });
    };

    if (code >= 1 && code <= 4) {
        const vb::Variant list = get_取一维simple(vb::Variant(RowColumn), 1, 3, 1, 1);
        std::vector<std::optional<int32_t>> lines;
        if (list.isArray() && list.array().isSized())
            for (int32_t i = list.array().lbound(); i <= list.array().ubound(); ++i)
                lines.push_back(
                    vb::valueOr([&] { return vb::CLng(list.array().get(i)); }, std::optional<int32_t>()));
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
                    std::optional<vb::String> t = c ? vb::TryCStr(*c) : std::nullopt;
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
