/*
 * Filters and picks rows of lists and tables. MatchRowIndexes tests each element of a
 * one-dimensional list with the condition library and gathers the matches with their positions
 * shifted by an offset. FilterRowsByKeys unwraps a Range, decodes a trailing-9 negation code, and
 * sends lists to MatchRowIndexes and tables either to the shared hash table or to the array
 * filter. FilterRowsByCriteria chains hash-table steps, one per mode code, and reads the positions
 * of each step from myHashTable().arrIndex right after that step's newHash call, so no other
 * hash-table call may come in between. SelectByRangeSpec and RowsFromIndex pick elements or rows
 * by a range specification.
 */
#include "lib/files/kj_files.h"

#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/condition/my_class_condition.h"
#include "lib/files/kj_text.h"
#include "lib/keyed/my_hash_table.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm::kj {

namespace {

// The matches and their positions; both Empty when nothing matched.
vb::Variant matchesOf(std::vector<vb::Variant> values, std::vector<vb::Variant> positions) {
    // No match gives a pair of two Empty parts, not two empty arrays.
    if (values.empty()) return arr::pairOf({}, {});
    return arr::pairOf(arr::vectorOf(std::move(values)), arr::vectorOf(std::move(positions)));
}

}  // namespace

vb::Variant MatchRowIndexes(const vb::Variant& list, const vb::Variant& filter, int16_t matchMode,
                            int32_t offset, bool negate, int32_t engineMode) {
    // A failing UBound, such as for a non-array, gives -1, so the loops below run zero times. They
    // always start at position 0.
    const int32_t n = vb::valueOr([&] { return vb::UBound(list); }, int32_t(-1));
    std::vector<vb::Variant> values, positions;
    // Only the exact string "True" counts as a match. Any other answer, or a non-string, is a miss
    // before negate flips it.
    auto matches = [&](const vb::Variant& element, const vb::Variant& piece, int16_t mode, int32_t i) {
        const vb::Variant answer = myClassCondition().is_True_文本与参数判断(element, piece, mode, 3, u",", 2, 1, i,
                                                                       false, engineMode);
        const bool yes = answer.isString() && answer.str() == u"True";
        return negate ? !yes : yes;
    };
    const vb::String filterText = vb::TextOf(filter);
    // Mode 21 with a comma text (not an array) tests each piece with mode 2 in piece order. taken
    // keeps an element from being gathered twice. Example: filter "b,a" over {a,b} gives values
    // {b,a} and positions {1+offset, 0+offset}.
    if (matchMode == 21 && !filter.isArray() && filterText.find(u',') != vb::String::npos) {
        // With n = -1 this vector is empty, and the loop never indexes it.
        std::vector<bool> taken(size_t(n + 1), false);
        const vb::Array pieces = vb::Split(filterText, u",");
        for (int32_t p = pieces.lbound(); p <= pieces.ubound(); ++p) {
            const vb::Variant piece = pieces.get(p);
            for (int32_t i = 0; i <= n; ++i) {
                vb::resume([&] {
                    const vb::Variant element = list.array().get(i);
                    if (!taken[size_t(i)] && matches(element, piece, 2, i)) {
                        taken[size_t(i)] = true;
                        values.push_back(element);
                        positions.push_back(vb::Variant(int32_t(i + offset)));
                    }
                });
            }
        }
        return matchesOf(std::move(values), std::move(positions));
    }
    // Mode 21 without a comma, or with an array filter, is plain mode 2.
    if (matchMode == 21) matchMode = 2;
    for (int32_t i = 0; i <= n; ++i) {
        vb::resume([&] {
            const vb::Variant element = list.array().get(i);
            if (matches(element, filter, matchMode, i)) {
                values.push_back(element);
                positions.push_back(vb::Variant(int32_t(i + offset)));
            }
        });
    }
    return matchesOf(std::move(values), std::move(positions));
}

vb::Variant FilterRowsByKeys(vb::Variant& data, const vb::Variant& filter, int16_t keyColumn, int16_t matchMode,
                             int16_t returnMode, bool negate, int32_t engine, int32_t offset) {
    // data is a reference, so a Range passed in is replaced in the caller by its cell values.
    vb::resume([&] {
        if (vb::TypeName(data) == u"Range") data = data.objectPtr()->invoke(u"Value", vb::CallKind::Get, {});
    });
    // A code of 19 or more ending in 9 is the code before the 9, negated: 29 gives 2 and 219 gives
    // 21. A bare 9 is left as it is.
    if (matchMode >= 19 && matchMode % 10 == 9) {
        matchMode = int16_t(matchMode / 10);
        negate = true;
    }
    vb::Variant result;
    const int16_t dims = myArray().arr_is_1维or2维(data);
    if (dims == 1) {
        // A list always uses engine mode 1 here, whatever engine was passed.
        result = MatchRowIndexes(data, filter, matchMode, offset, negate, 1);
    } else {
        // Mode 21 on a table always uses the array filter.
        if (matchMode == 21) engine = 2;
        vb::resume([&] {
            if (engine == 1) {
                int32_t no1 = 0;
                vb::Variant rows = myHashTable().newHash(data, vb::Variant::missing(), vb::Variant(int32_t(keyColumn)),
                                                         vb::Variant(int32_t(2)), 3, no1, 1, 1, 1, matchMode, u",",
                                                         vb::TextOf(filter), u"", u"", 0, negate);
                // arrIndex holds the positions that newHash left, so it is read right after the
                // call.
                result = arr::pairOf(std::move(rows), myHashTable().arrIndex);
            } else {
                vb::Variant arg = filter;
                const vb::String text = vb::TextOf(filter);
                int16_t count = 0;
                // A numeric filter is also passed as a count; any other filter gives 0.
                vb::resume([&] { count = vb::IsNumeric(filter) ? vb::CInt(filter) : 0; });
                result = myArray().myFilter函数_筛选过滤数组(data, keyColumn, arg, text, count, matchMode, 1, negate, 1);
            }
        });
        // Only table results get the offset here, since MatchRowIndexes already added it for
        // lists. CDbl turns each position into a double.
        if (offset != 0 && result.isArray()) {
            vb::resume([&] {
                vb::Variant positions = result.array().get(2);
                if (!positions.isArray()) return;
                vb::Array& p = positions.arrayMut();
                for (size_t k = 0; k < p.size(); ++k)
                    p.setLinear(k, vb::Variant(vb::CDbl(p.getLinear(k)) + offset));
                result.arrayMut().set(2, positions);
            });
        }
    }
    // Any other returnMode puts the kept rows (part 1) into the caller's data and returns Empty.
    if (returnMode == 1) return result;
    vb::resume([&] { data = result.array().get(1); });
    return {};
}

namespace {

// Missing, Empty or "" all mean no specification.
bool isEmptySpec(const vb::Variant& spec) {
    return spec.isMissing() || spec.isEmpty() || (spec.isString() && spec.str().empty());
}

// The parser's own word for "every position" (its default argument).
constexpr char16_t kAllPositionsSample[] = u"A,3，5：h,B:5";

// Picks list elements by a position specification and returns them as texts.
vb::Variant selectFromList(const vb::Variant& list, const vb::Variant& rowSpec) {
    const int32_t count = list.array().ubound() + 1;
    vb::Variant spec = rowSpec;
    int32_t rc = count - 1;  // the last position, for ends counted back
    int16_t correction = 0;
    double n = 0;
    const bool numeric =
        !rowSpec.isArray() && vb::IsNumeric(rowSpec) && vb::resume([&] { n = vb::CDbl(rowSpec); });
    // A positive n becomes ":n" and a negative one "n:". Both are parsed against the element count
    // with correction -1.
    if (numeric && n > 0) {
        spec = vb::Variant(vb::String(u":").append(vb::CStr(vb::Variant(n))));
        rc = count;
        correction = -1;
    } else if (numeric && n < 0) {
        spec = vb::Variant(vb::CStr(vb::Variant(n)) + u":");
        rc = count;
        correction = -1;
    } else if (isEmptySpec(rowSpec) || (rowSpec.isString() && rowSpec.str() == kAllPositionsSample)) {
        // Every element: the parser's all-positions list is as long as the count it is given,
        // so it needs the element count here, not the last position.
        rc = count;
    }
    // The parser may give an array of positions, one position, or Empty.
    const vb::Variant positions = myArray().get_arr_字母数字区间解析(std::move(spec), rc, correction);
    std::vector<vb::Variant> named;
    if (positions.isArray()) {
        const vb::Array& p = positions.array();
        for (size_t k = 0; k < p.size(); ++k) named.push_back(p.getLinear(k));
    } else if (!positions.isEmpty()) {
        named.push_back(positions);
    }
    // No positions named gives Empty, not an empty array.
    if (named.empty()) return {};
    std::vector<vb::String> texts(named.size());
    for (size_t k = 0; k < named.size(); ++k)
        vb::resume([&] { texts[k] = vb::CStr(list.array().get(vb::CLng(named[k]))); });
    // The result is always a string array, even when the list held numbers.
    return vb::Array::strings(std::move(texts));
}

}  // namespace

vb::Variant SelectByRangeSpec(const vb::Variant& array, const vb::Variant& rowSpec, const vb::Variant& columnSpec,
                              int16_t shape, int16_t correction, int16_t numberColumn, const vb::String& joiner,
                              int16_t negate) {
    // An empty array returns Empty before any specification is parsed.
    if (myArray().arr_get_具体数组种类(array).integer() == kKindEmpty) return {};
    vb::Variant result;
    vb::resume([&] {
        const int16_t dims = myArray().arr_is_1维or2维(array);
        // Only tables use columnSpec, shape, correction, numberColumn, joiner and negate. A list
        // uses rowSpec alone, and any other dimension count returns Empty.
        if (dims == 2)
            result = myArray().Cols_Rows(array, rowSpec, columnSpec, shape, correction, numberColumn, joiner, negate);
        else if (dims == 1)
            result = selectFromList(array, rowSpec);
    });
    return result;
}

vb::Variant RowsFromIndex(const vb::Variant& array, int32_t n) {
    if (myArray().arr_get_具体数组种类(array).integer() == kKindEmpty) return {};
    // n of 1 or more becomes ":n". Zero or a negative n is passed to Cols_Rows as the bare number.
    const vb::Variant rows = n >= 1 ? vb::Variant(vb::String(u":").append(vb::CStr(vb::Variant(n)))) : vb::Variant(n);
    vb::Variant result;
    vb::resume([&] { result = myArray().Cols_Rows(array, rows, vb::Variant(u""), 1, 0, 0, u"tab", 0); });
    return result;
}

namespace {

// A match code as written: a whole number, 0 when the text is none.
int32_t codeOf(vb::StringView text) {
    // Text that is not numeric, or fails to convert, gives 0. For example, "12" gives 12 and "x"
    // gives 0.
    int32_t code = 0;
    vb::resume([&] {
        const vb::Variant v{vb::String(text)};
        if (vb::IsNumeric(v)) code = vb::CLng(v);
    });
    return code;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A criterion "(3)text" or "(12)text": its own code, and the text after the ")".
void applyInlineCode(vb::String& criterion, int32_t& code) {
    size_t close = 0;
    // Only one or two digits are taken. "(3)abc" gives code 3 and "abc", and "(12)x" gives 12 and
    // "x". "(123)x" and "(a)x" stay unchanged.
    if (criterion.size() >= 3 && criterion[0] == u'(' && isDigit(criterion[1])) {
        if (criterion[2] == u')') close = 2;
        else if (criterion.size() >= 4 && isDigit(criterion[2]) && criterion[3] == u')') close = 3;
    }
    if (close == 0) return;
    code = codeOf(vb::StringView(criterion).substr(1, close - 1));
    // The whole rest is the criterion: a pattern such as "^(a|b)x$" keeps its own brackets.
    criterion = criterion.substr(close + 1);
}

std::vector<vb::String> splitCriteria(vb::String text) {
    // Carriage returns are removed first. If the text holds the four literal characters \r\n,
    // those split it; otherwise newlines do. Empty text gives one empty criterion.
    std::erase(text, u'\r');
    const vb::StringView separator = text.find(u"\\r\\n") != vb::String::npos ? vb::StringView(u"\\r\\n")
                                                                                : vb::StringView(u"\n");
    std::vector<vb::String> out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        out.push_back(text.substr(start, at == vb::String::npos ? vb::String::npos : at - start));
        if (at == vb::String::npos) break;
        start = at + separator.size();
    }
    return out;
}

// One filtering step of the shared hash table over `rows`: the rows kept, their positions
// in `rows` left in arrIndex.
vb::Variant keepRows(const vb::Variant& rows, int16_t keyColumn, int32_t dims, int32_t code,
                     const vb::String& criterion, bool negate) {
    // A failing newHash leaves kept Empty.
    vb::Variant kept;
    vb::resume([&] {
        kept = myHashTable().newHash(rows, vb::Variant::missing(), vb::Variant(int32_t(keyColumn)),
                                     vb::Variant(int32_t(2)), 3, dims, 1, 1, 1, code, u",", criterion, u"", u"",
                                     0, negate);
    });
    return kept;
}

}  // namespace

vb::Variant FilterRowsByCriteria(vb::Variant& data, int16_t keyColumn, vb::String& criteria, const vb::String& modes,
                                 int16_t returnMode, int16_t negate, const vb::Variant&, int16_t shape) {
    // A copy is kept, because data may be overwritten at the end.
    const vb::Variant source = data;
    // Bounds come from the first dimension. A non-array keeps upper -1, so the row count below is
    // 0.
    int32_t lower = 0, upper = -1;
    if (source.isArray())
        vb::resume([&] {
            lower = source.array().lbound(1);
            upper = source.array().ubound(1);
        });
    const bool isList = myArray().arr_get_具体数组种类(data).integer() == kKindVector;
    bool negated = negate != 0;
    vb::Variant kept, index;

    // A single code "29" gives code 2, negated. A bare "9" stays code 9. An inline "(n)" in
    // criteria then overrides the code and is cut from the caller's criteria string.
    if (modes.find(u',') == vb::String::npos) {
        int32_t code = codeOf(modes);
        const vb::String written = vb::CStr(vb::Variant(code));
        if (written.size() >= 2 && written.back() == u'9' && isDigit(written[written.size() - 2])) {
            code = codeOf(vb::StringView(written).substr(0, written.size() - 1));
            negated = true;
        }
        applyInlineCode(criteria, code);
        kept = keepRows(source, keyColumn, 0, code, criteria, negated);
        index = myHashTable().arrIndex;
    } else {
        const vb::Array pieces = vb::Split(modes, u",");
        std::vector<int32_t> codes;
        for (size_t k = 0; k < pieces.size(); ++k) {
            const vb::String piece = vb::TextOf(pieces.getLinear(k));
            // One negation flag serves every step. Once any piece ends in 9 and is over 10, such
            // as "2,39", all steps are negated.
            if (!piece.empty() && piece.back() == u'9' && codeOf(piece) > 10) {
                codes.push_back(codeOf(vb::StringView(piece).substr(0, piece.size() - 1)));
                negated = true;
            } else {
                codes.push_back(codeOf(piece));
            }
        }
        const std::vector<vb::String> criteriaList = splitCriteria(criteria);
        // A list is filtered as a list (positions from 0); a table by its rows from 1.
        const int32_t dims = isList ? 1 : 2;
        const int16_t toPosition = isList ? 0 : -1;
        vb::Variant rows = source;
        bool stopped = false;
        for (size_t k = 0; k < codes.size(); ++k) {
            // Codes beyond the number of criteria lines filter with "".
            vb::String criterion = k < criteriaList.size() ? criteriaList[k] : vb::String();
            int32_t code = codes[k];
            applyInlineCode(criterion, code);
            rows = keepRows(rows, keyColumn, dims, code, criterion, negated);
            // Read at once, because the next keepRows call replaces arrIndex.
            vb::Variant passed = myHashTable().arrIndex;
            if (k == 0) {
                index = passed;
            } else {
                // Positions in the rows of the step before, led back to the source.
                vb::resume([&] { myArray().get_Array_index过滤(index, passed, 1, toPosition, 2); });
            }
            // A step that keeps nothing ends the chain, and later codes are not applied.
            if (myArray().arr_get_具体数组种类(passed).integer() == kKindEmpty) {
                stopped = true;
                break;
            }
        }
        if (stopped) {
            kept = {};
            index = {};
            if (negated) {
                // No row passed every negated step: each one satisfies some criterion.
                const int64_t n = int64_t(upper) - lower + 1;
                if (n > 0) index = myArray().get_Array创建数组(int32_t(n), lower, 1, {}, 1, 1);
                kept = source;
            }
        } else {
            // The surviving positions are replaced by the positions from lower to upper that are
            // not among them.
            if (negated) vb::resume([&] { myArray().get_Array_index取反(index, upper, lower, 2); });
            // An empty complement keeps nothing (the empty specification would select all).
            if (myArray().arr_get_具体数组种类(index).integer() == kKindEmpty) {
                index = {};
                kept = {};
            } else {
                // The kept rows are picked from the untouched source by position.
                kept = SelectByRangeSpec(source, index, vb::Variant(u""), 1, 0, 0, u"tab", 0);
            }
        }
    }

    // Nothing kept stays Empty rather than a list holding Empty.
    if (isList && kept.isArray()) vb::resume([&] { kept = GetSimpleArray1D(kept, 1, 2, 1, 1); });

    // With returnMode 1, shape 2 returns only the kept rows; any other shape returns them paired
    // with their positions. Otherwise data is overwritten and Empty is returned.
    if (returnMode == 1) {
        if (shape == 2) return kept;
        return arr::pairOf(std::move(kept), std::move(index));
    }
    data = kept;
    return {};
}

// Lets a temporary criteria string be passed. The named reference binds as an lvalue, so the
// inline-code cutting changes only that temporary.
vb::Variant FilterRowsByCriteria(vb::Variant& data, int16_t keyColumn, vb::String&& criteria, const vb::String& modes,
                                 int16_t returnMode, int16_t negate, const vb::Variant& unused, int16_t shape) {
    return FilterRowsByCriteria(data, keyColumn, criteria, modes, returnMode, negate, unused, shape);
}

}  // namespace qm::kj
