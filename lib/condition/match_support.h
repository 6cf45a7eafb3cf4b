// Pieces the matcher and the fuzzy matcher share: the value list, the term list of a
// comma or semicolon parameter, the escape tokens and the contains test with groups.
#pragma once

#include <vector>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class MyClassCondition;

// The values under test from 0: a vector's elements, a table's first column, a single value
// (a range through its value) as a list of one.
std::vector<vb::Variant> valueList(const vb::Variant& values);

// Splits a parameter whose bracket escapes are already tokens: at "," (combination 1, any),
// else at ";" (2, all), else one term (1); number-dash-number terms become the numbers
// between, through the array library's query-list parser.
std::vector<vb::String> splitAndExpand(const vb::String& text, int& combination);

// "|~|" to ",", "|*|" to ";" (with fullWidth also "|~1|" and "|*1|"), "|!|" to "-" and "|^|"
// to the separator, when the term holds at least two "|".
vb::String readBackTokens(const vb::String& term, const vb::String& separator, bool fullWidth);

// The contains test of one term: a group "a;b" (when `groups`) needs every member; "\!x"
// needs "!x"; "!x" needs x absent; anything else needs the term present.
bool containsTerm(vb::StringView w, vb::StringView t, bool groups);

// Every term read back (readBackTokens); empty when no term holds a token.
std::vector<vb::String> readBackAll(const std::vector<vb::String>& terms, const vb::String& separator,
                                    bool fullWidth);

// The walk over the terms under the combination found (1 any, 2 all) for kinds 1, 2 and 4
// to 11, with the results of ResultMode 1 (texts) and the
// pair or failing term of ResultMode 2.
vb::Variant combineTerms(const std::vector<vb::String>& terms, int combination, int16_t kind,
                         const vb::String& w, const vb::String& separator, bool fullWidth,
                         int16_t No3, bool negate, MyClassCondition* self);
// The same over terms already read back (`readBack` as readBackAll gives it).
vb::Variant combineReadTerms(const std::vector<vb::String>& terms, const std::vector<vb::String>& readBack,
                             int combination, int16_t kind, vb::StringView w, int16_t No3, bool negate,
                             MyClassCondition* self);

}  // namespace qm
