// The bulk builds of MyHashTable and their result builders.
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/condition/my_class_condition.h"
#include "lib/files/kj_text.h"
#include "lib/files/my_class_files.h"
#include "lib/keyed/keyed_values.h"
#include "lib/keyed/my_hash_table.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::Array;
using vb::Bound;
using vb::String;
using vb::Variant;

namespace {

// Unlike readsTrue, a cell that cannot be read or turned into text raises an error to the caller.
String cellText(const Variant& data, int32_t r, int32_t c) { return vb::TextOf(arrayIn(data).get(r, c)); }

// A matcher answer that cannot be converted to a Boolean counts as false.
bool readsTrue(const Variant& answer) {
    return vb::valueOr([&] { return vb::CBool(answer); }, false);
}

// The column numbers a key or value column argument names.
std::vector<int32_t> columnList(const Variant& columns) {
    std::vector<int32_t> out;
    if (!columns.isArray() && !columns.isObject()) {
        Array parts = vb::Split(vb::CStr(columns), u",");
        for (size_t k = 0; k < parts.size(); ++k) out.push_back(vb::CLng(parts.getLinear(k)));
        return out;
    }
    Variant copy = columns;
    Variant list = kj::GetSimpleArray1D(copy, 1, 2, 1, 1);
    if (list.isArray())
        for (size_t k = 0; k < list.array().size(); ++k) out.push_back(vb::CLng(list.array().getLinear(k)));
    return out;
}

// Joins the texts of row r's cells in the listed columns with sep; for example, columns {1, 3} and
// sep "|" give "a|c". No columns give an empty string.
String joinedCells(const Variant& data, int32_t r, const std::vector<int32_t>& cols, const String& sep) {
    String out;
    for (size_t k = 0; k < cols.size(); ++k) {
        if (k > 0) out += sep;
        out += cellText(data, r, cols[k]);
    }
    return out;
}

// The answers of the matcher for a list of key texts, one per element (false where it
// gave none).
std::vector<bool> filterList(const std::vector<String>& keys, const String& arg, int16_t matchType,
                             bool negate) {
    std::vector<bool> pass(keys.size(), false);
    if (keys.empty()) return pass;
    std::vector<Variant> items(keys.begin(), keys.end());
    Variant answers = myClassCondition().is_True_文本与参数判断(Variant(Array::vector(std::move(items))),
                                                                Variant(arg), matchType, 3, u",", 2, 1,
                                                                0, negate, 1);
    if (answers.isArray()) {
        for (size_t k = 0; k < keys.size(); ++k)
            pass[k] = readsTrue(vb::valueOr([&] { return answers.array().get(int32_t(k)); }, Variant()));
    } else if (keys.size() == 1) {
        pass[0] = readsTrue(answers);
    }
    return pass;
}

// Ascending by number for positions (texts that are no number after the numbers, by code
// unit), stable.
void sortPositions(std::vector<String>& positions) {
    // Runs of at most 9 digits are read directly; 999999999 still fits in int32_t. Anything else
    // goes through IsNumeric and CDbl, or becomes a non-number.
    struct Item {
        bool number;
        double value;
        size_t index;
    };
    std::vector<Item> items;
    items.reserve(positions.size());
    for (size_t k = 0; k < positions.size(); ++k) {
        const String& t = positions[k];
        // Positions are whole numbers written by the builds; anything else goes through the
        // general test.
        bool digits = !t.empty() && t.size() < 10;
        int32_t v = 0;
        for (char16_t c : t) {
            if (c < u'0' || c > u'9') { digits = false; break; }
            v = v * 10 + (c - u'0');
        }
        if (digits) items.push_back({true, double(v), k});
        else if (vb::IsNumeric(Variant(t))) items.push_back({true, vb::CDbl(Variant(t)), k});
        else items.push_back({false, 0, k});
    }
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        // Numbers come before non-numbers, numbers by value and non-numbers by code unit. The
        // stable sort keeps equal items in their input order, so "10","2","x","2" becomes
        // "2","2","10","x".
        if (a.number != b.number) return a.number;
        if (!a.number) return positions[a.index] < positions[b.index];
        return a.value < b.value;
    });
    std::vector<String> sorted;
    sorted.reserve(positions.size());
    for (const Item& i : items) sorted.push_back(std::move(positions[i.index]));
    positions = std::move(sorted);
}

// Every comma splits, so "1,,2" gives "1", "" and "2", and "3" gives just "3". An empty text gives
// no items.
std::vector<String> splitCommas(const String& joined) {
    std::vector<String> out;
    if (joined.empty()) return out;
    size_t start = 0;
    for (;;) {
        size_t comma = joined.find(u',', start);
        out.push_back(joined.substr(start, comma == String::npos ? String::npos : comma - start));
        if (comma == String::npos) break;
        start = comma + 1;
    }
    return out;
}

// Wraps the texts in a vector Variant; this is the form stored in arrIndex.
Variant textVector(const std::vector<String>& items) {
    std::vector<Variant> v(items.begin(), items.end());
    return Variant(Array::vector(std::move(v)));
}

}  // namespace

// The temporary dimension count is copied into dims so that the other overload can write a
// detected count into it; the caller never sees that count.
Variant MyHashTable::newHash(const Variant& data, const Variant& data_2, const Variant& num_key,
                             const Variant& num_value, int32_t No, int32_t&& No1, int32_t No2,
                             int32_t No3, int32_t No4, int32_t No5, const String& 分隔符,
                             const String& arg, const String& mark, const String& colsBack,
                             int32_t colIndex, bool 取反) {
    int32_t dims = No1;
    return newHash(data, data_2, num_key, num_value, No, dims, No2, No3, No4, No5, 分隔符, arg, mark,
                   colsBack, colIndex, 取反);
}

Variant MyHashTable::newHash(const Variant& data, const Variant& data_2, const Variant& num_key,
                             const Variant& num_value, int32_t No, int32_t& No1, int32_t No2,
                             int32_t No3, int32_t No4, int32_t No5, const String& 分隔符,
                             const String& arg, const String& mark, const String& colsBack,
                             int32_t colIndex, bool 取反) {
    // When No1 is 0, the number of dimensions is asked from arr_get_具体数组种类, and 0 is used if that
    // fails. A kind other than 1 or 2 adds nothing and returns Empty.
    if (No1 == 0) No1 = vb::valueOr([&] { return vb::CLng(myArray().arr_get_具体数组种类(data)); }, 0);
    // When data has no first bound, u is -1 and none of the row loops run.
    const int32_t u = vb::valueOr([&] { return arrayIn(data).ubound(1); }, int32_t(-1));
    separator_ = 分隔符;
    // The table is reset when No2 is 1 or when it holds no entries; otherwise the new keys are
    // added to what is already there.
    if (No2 == 1 || entries_ == 0) Initialize();
    const int16_t matchType = int16_t(No5);
    Variant result;

    if (No1 == 1) {
        // Without data_2 the value of element i is its position i.
        const bool ownValues = !myClassFiles().is_Missing(data_2);
        for (int32_t i = 0; i <= u; ++i) {
            vb::resume([&] {
                const String key = vb::TextOf(arrayIn(data).get(i));
                if (!arg.empty()) {
                    // One element per call, its position as the call counter: the matcher
                    // parses the condition for the first two elements only.
                    Variant answer = myClassCondition().is_True_文本与参数判断(
                        Variant(key), Variant(arg), matchType, 3, u",", 2, 1, i, 取反, 1);
                    if (!readsTrue(answer)) return;
                }
                // mark is put in front of every key. The element's position i is stored with it,
                // and this is what the position lists later read back.
                Add(mark + key, ownValues ? arrayIn(data_2).get(i) : Variant(i), Variant(i), No, String());
            });
        }
        trimLists();
        // A result is built only when No3 > 0; No3 is the selector and No4 the order passed to
        // positionList.
        if (No3 > 0) BuildIndexResult(data, result, No3, No4);
        return result;
    }

    // The first dimension is read from row 1 to u. A key or value argument that names several
    // columns is joined with separator_.
    if (No1 == 2) {
        const bool oneKey = myClassCondition().is_单值参数(num_key);
        const bool oneValue = myClassCondition().is_单值参数(num_value);
        std::vector<int32_t> keyCols, valueCols;
        int32_t keyCol = 0, valueCol = 0;
        // If the column argument cannot be converted, keyCol stays 0 or keyCols stays empty.
        vb::resume([&] {
            if (oneKey) keyCol = vb::CLng(num_key);
            else keyCols = columnList(num_key);
        });
        vb::resume([&] {
            if (oneValue) valueCol = vb::CLng(num_value);
            else valueCols = columnList(num_value);
        });
        auto keyOf = [&](int32_t r) {
            return oneKey ? cellText(data, r, keyCol) : joinedCells(data, r, keyCols, separator_);
        };
        auto addRow = [&](int32_t r, const String& key) {
            Variant value = oneValue ? arrayIn(data).get(r, valueCol)
                                     : Variant(joinedCells(data, r, valueCols, separator_));
            Add(mark + key, value, Variant(r), No, String());
        };
        // Without a condition, each row is added as it is read. With one, all keys are built first
        // so the matcher can judge them in one call, and the passing rows reuse the keys already
        // built.
        if (arg.empty()) {
            for (int32_t r = 1; r <= u; ++r) vb::resume([&] { addRow(r, keyOf(r)); });
        } else {
            // keys[r - 1] holds row r's key. A row whose key could not be built keeps an empty
            // text and still goes to the matcher.
            std::vector<String> keys(size_t(u > 0 ? u : 0));
            for (int32_t r = 1; r <= u; ++r) vb::resume([&] { keys[size_t(r - 1)] = keyOf(r); });
            const std::vector<bool> pass = filterList(keys, arg, matchType, 取反);
            for (int32_t r = 1; r <= u; ++r)
                if (pass[size_t(r - 1)]) vb::resume([&] { addRow(r, keys[size_t(r - 1)]); });
        }
        trimLists();
        if (No3 > 0) BuildRowsResult(data, result, colsBack, No3, No4, colIndex);
        return result;
    }
    return result;
}

// Only on a reset is colCount set to 3 plus the number of leading non-zero extra columns; for
// example, col2 = 5 and col3 = 0 give 4. A comma in num_key's text makes it a column list.
Variant MyHashTable::newHash_multi(const Variant& data, const Variant& num_key, const Variant& num_value,
                                   const String& 分隔符, int32_t No, int32_t No2, int32_t No3,
                                   int32_t col2, int32_t col3, int32_t col4, const String& arg,
                                   const String& mark, const String& colsBack, int32_t No4) {
    const int32_t u = vb::valueOr([&] { return arrayIn(data).ubound(1); }, int32_t(-1));
    separator_ = 分隔符;
    if (No2 == 1 || entries_ == 0) {
        Initialize();
        colCount = col2 == 0 ? 3 : col3 == 0 ? 4 : col4 == 0 ? 5 : 6;
    }
    const String keyText = vb::TextOf(num_key);
    const bool oneKey = keyText.find(u',') == String::npos;
    std::vector<int32_t> keyCols;
    int32_t keyCol = 0, valueCol = 0;
    vb::resume([&] {
        if (oneKey) keyCol = vb::CLng(num_key);
        else keyCols = columnList(Variant(keyText));
    });
    vb::resume([&] { valueCol = vb::CLng(num_value); });
    auto keyOf = [&](int32_t r) {
        return oneKey ? cellText(data, r, keyCol) : joinedCells(data, r, keyCols, separator_);
    };
    // An extra cell that cannot be read, such as one in column 0, gives an empty text instead of
    // dropping the row.
    auto extra = [&](int32_t r, int32_t c) { return vb::valueOr([&] { return cellText(data, r, c); }, String()); };
    auto addRow = [&](int32_t r, const String& key) {
        Add_multi(mark + key, arrayIn(data).get(r, valueCol), Variant(r), No, String(), Variant(extra(r, col2)),
                  Variant(extra(r, col3)), Variant(extra(r, col4)));
    };
    if (arg.empty()) {
        for (int32_t r = 1; r <= u; ++r) vb::resume([&] { addRow(r, keyOf(r)); });
    } else {
        std::vector<String> keys(size_t(u > 0 ? u : 0));
        for (int32_t r = 1; r <= u; ++r) vb::resume([&] { keys[size_t(r - 1)] = keyOf(r); });
        // Here the condition is never negated, and No4 gives the match type.
        const std::vector<bool> pass = filterList(keys, arg, int16_t(No4), false);
        for (int32_t r = 1; r <= u; ++r)
            if (pass[size_t(r - 1)]) vb::resume([&] { addRow(r, keys[size_t(r - 1)]); });
    }
    trimLists();
    Variant result;
    // This result always uses selector 1 and order 1 and has no position column.
    if (No3 > 0) BuildRowsResult(data, result, colsBack, 1, 1, 0);
    return result;
}

// The positions of the selected keys, as texts; false when the selector or the order is
// not one of the three.
bool MyHashTable::positionList(int32_t selector, int32_t order, std::vector<String>& positions) {
    String joined;
    if (order == 1 || order == 2) {
        if (selector < 1 || selector > 3) return false;
        bool first = true;
        for (int32_t k = 0; k < entries_ && size_t(k) < order_.size(); ++k) {
            const HashSlot* r = slotAt(order_[size_t(k)]);
            const String& t = r ? r->indices : String();
            const bool several = t.find(u',') != String::npos;
            if (selector == 2 && several) continue;
            if (selector == 3 && !several) continue;
            if (!first) joined += u',';
            joined += t;
            first = false;
        }
        positions = splitCommas(joined);
        if (order == 1) sortPositions(positions);
        return true;
    }
    if (order != 3) return false;
    // The table's key list is sorted in place (by code unit), and every key in that order
    // gives its positions; the selector does not apply.
    std::vector<Variant> keys;
    // The key list is rebuilt from its elements, and an element that cannot be read becomes Empty.
    const int32_t upper = arrKeyUBound();
    for (int32_t i = 0; i <= upper; ++i) keys.push_back(vb::valueOr([&] { return arrKeyAt(i); }, Variant()));
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Variant& a, const Variant& b) { return vb::TextOf(a) < vb::TextOf(b); });
    setArrKey(Variant(Array::vector(keys)));
    Variant texts;
    Find(arrKey(), 0, texts, 1);
    if (texts.isArray())
        for (size_t k = 0; k < texts.array().size(); ++k) {
            if (k > 0) joined += u',';
            joined += vb::TextOf(texts.array().getLinear(k));
        }
    positions = splitCommas(joined);
    return true;
}

// Copies one row of data for each position into a 1-based rows-by-columns array. When colsBack is
// empty, every column of the second dimension is taken, plus a last column for the position when
// colIndex > 0. Otherwise the columns listed in colsBack are taken.
void MyHashTable::BuildRowsResult(const Variant& data, Variant& result, const String& colsBack,
                                  int32_t selector, int32_t order, int32_t colIndex) {
    std::vector<String> p;
    if (!positionList(selector, order, p)) return;
    const int32_t n = int32_t(p.size());
    const int32_t extraColumn = colIndex > 0 ? 1 : 0;
    std::vector<int32_t> cols;
    // When the columns cannot be worked out, result and arrIndex are left untouched.
    if (!vb::resume([&] {
            if (colsBack.empty()) {
                const Bound c = arrayIn(data).bound(2);
                for (int32_t j = 1; j <= c.upper; ++j) cols.push_back(j);
                if (extraColumn) cols.push_back(0);  // its place holds the position
            } else {
                Array parts = vb::Split(colsBack, u",");
                for (size_t k = 0; k < parts.size(); ++k) cols.push_back(vb::CLng(parts.getLinear(k)));
            }
        }))
        return;
    const int32_t m = int32_t(cols.size());
    // No positions give an empty array bounded 0 to -1, and arrIndex becomes empty.
    if (n == 0) {
        result = Array(vb::vbVariant, {Bound{0, -1}});
        arrIndex = textVector(p);
        return;
    }
    Array rows(vb::vbVariant, {Bound{1, n}, Bound{1, m > 0 ? m : 0}});
    const bool ok = vb::resume([&] {
        for (int32_t i = 1; i <= n; ++i) {
            // Each position text is converted back to the row number of data it came from.
            const int32_t source = vb::CLng(Variant(p[size_t(i - 1)]));
            for (int32_t j = 1; j <= m; ++j) {
                if (extraColumn && j == m)
                    rows.at(i, j) = Variant(p[size_t(i - 1)]);
                else
                    rows.at(i, j) = arrayIn(data).get(source, cols[size_t(j - 1)]);
            }
        }
    });
    result = Variant(std::move(rows));
    // result is set even when copying stopped part-way, but arrIndex is replaced only when every
    // cell was copied.
    if (ok) arrIndex = textVector(p);
}

// Builds a 0-based vector of data's elements at the selected positions, so no positions give
// bounds 0 to -1. As in BuildRowsResult, arrIndex changes only when every element was read.
void MyHashTable::BuildIndexResult(const Variant& data, Variant& result, int32_t selector, int32_t order) {
    std::vector<String> p;
    if (!positionList(selector, order, p)) return;
    const int32_t n = int32_t(p.size());
    Array items(vb::vbVariant, {Bound{0, n - 1}});
    const bool ok = vb::resume([&] {
        for (int32_t k = 0; k < n; ++k)
            items.at(k) = arrayIn(data).get(vb::CLng(Variant(p[size_t(k)])));
    });
    result = Variant(std::move(items));
    if (ok) arrIndex = textVector(p);
}

}  // namespace qm
