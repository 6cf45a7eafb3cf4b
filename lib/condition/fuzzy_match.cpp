// The fuzzy single-value matcher and the grouped matcher of MyClass.
#include "lib/array/my_array.h"
#include "lib/condition/match_support.h"
#include "lib/condition/my_class_condition.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::Variant;

namespace {

// The text of a value, or error 13 when it has none.
String textOrMismatch(const Variant& v) {
    try {
        return vb::CStr(v);
    } catch (const vb::Error&) {
        // Whatever kept the value from being text, the caller sees a type mismatch.
        vb::raise(vb::err::TypeMismatch);
    }
}

}  // namespace

// Parses the condition on the first call of each batch of Items calls and reuses the parsed terms
// for the rest, so callers must pass the same condition through a batch; Items 0 parses on every
// call.
Variant MyClassCondition::is_True_文本与参数判断_单值模糊(const Variant& text_arr,
                                                         const Variant& str_arr_判断条件,
                                                         const String& 分隔符, int16_t No2,
                                                         int16_t No3, int32_t Items, bool 取反) {
    if (Items == 0 || state_.fuzzyCounter == 0) {
        // Bracketed separators become markers first, so that a literal comma or semicolon written
        // as "[,]" or "[;]" survives the split below.
        String t = textOrMismatch(str_arr_判断条件);
        t = vb::Replace(t, u"[,]", u"|~|");
        t = vb::Replace(t, u"[;]", u"|*|");
        t = vb::Replace(t, u"[，]", u"|~1|");
        t = vb::Replace(t, u"[；]", u"|*1|");
        t = vb::Replace(t, u"[-]", u"|!|");
        // Full-width separators turn into plain ones only after their bracketed forms are
        // protected; in the other order "[，]" would become "[,]" and get the wrong marker.
        t = vb::Replace(t, u"，", u",");
        t = vb::Replace(t, u"；", u";");
        int combination = 1;
        std::vector<String> terms = splitAndExpand(t, combination);
        // With No2 2 both the terms and the text are lower-cased, which makes the match
        // case-insensitive.
        if (No2 == 2)
            for (String& term : terms) term = vb::LCase(term);
        state_.fuzzyTerms = std::move(terms);
        state_.fuzzyCombination = combination;
    }
    ++state_.fuzzyCounter;
    String w = textOrMismatch(text_arr);
    if (No2 == 2) w = vb::LCase(w);
    Variant r = combineTerms(state_.fuzzyTerms, state_.fuzzyCombination, 2, w, 分隔符, true, No3,
                             取反, this);
    // After Items calls the counter and terms are cleared, so the next call parses again; with
    // Items 0 this happens on every call.
    if (state_.fuzzyCounter >= Items) {
        state_.fuzzyCounter = 0;
        state_.fuzzyTerms.clear();
    }
    if (No3 == 1) return Variant(isMatchTrue(r));
    return r;
}

// Each element is claimed by the first comma-separated term that matches it; the result is two
// parallel vectors, the values and their positions plus ind_修正, ordered by term, then position.
Variant MyClassCondition::is_True_模糊分组匹配判断(const Variant& data, const String& arg,
                                                  int32_t col, int16_t No2, int32_t ind_修正) {
    std::vector<Variant> values, positions;
    std::vector<std::pair<int32_t, Variant>> cells;  // position, value
    try {
        if (!data.isArray()) vb::raise(vb::err::TypeMismatch);
        const Variant kind = myArray().arr_get_具体数组种类(data);
        const vb::Array& a = data.array();
        if (kind.integer() == kKindVector) {
            // Positions walk from 0; one below the lower bound is no element.
            for (int32_t k = 0; k <= a.ubound(1); ++k) vb::resume([&] { cells.emplace_back(k, a.get(k)); });
        } else {
            // Table rows run from 1 in column col; an element that cannot be read is left out.
            for (int32_t r = 1; r <= a.ubound(1); ++r) vb::resume([&] { cells.emplace_back(r, a.get(r, col)); });
        }
    } catch (const vb::Error&) {
        cells.clear();  // not an array, or no table: nothing to group
    }
    std::vector<bool> taken(cells.size(), false);
    const vb::Array terms = vb::Split(arg, u",");
    for (size_t ti = 0; ti < terms.size(); ++ti) {
        const Variant term = terms.getLinear(ti);
        for (size_t k = 0; k < cells.size(); ++k) {
            if (taken[k]) continue;
            // An element without a text form matches nothing.
            const bool hit = vb::valueOr(
                [&] {
                    // Items 0 parses the term afresh and leaves the shared batch counter at 0, so
                    // a batch of single-value calls must not be interleaved with this method.
                    return isMatchTrue(is_True_文本与参数判断_单值模糊(cells[k].second, term, u",", No2, 1, 0, false));
                },
                false);
            if (!hit) continue;
            taken[k] = true;
            values.push_back(Variant(vb::CStr(cells[k].second)));
            positions.push_back(Variant(int32_t(cells[k].first + ind_修正)));
        }
    }
    return vb::Array::vector({vb::Array::vector(std::move(values)),
                              vb::Array::vector(std::move(positions))});
}

}  // namespace qm
