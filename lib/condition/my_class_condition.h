// The condition part of MyClass: the matcher that decides whether a value, or each value
// of an array, satisfies a match parameter, the fuzzy and grouped matchers built on it, the
// Like and character-class tests, and the date texts. One process-wide instance,
// myClassCondition(); its parse cache (MatchState) is process-wide state with a test-only
// reset.
//
// Match results are the texts "True" and "False" (an array of them for several values);
// isMatchTrue reads any result as a truth value.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/condition/regexp.h"
#include "runtime/variant.h"

namespace qm {

// Whether a match result means "matches": the text "True" (any case) or a true Boolean.
// Everything else, arrays included, is no match.
bool isMatchTrue(const vb::Variant& result);

// The matcher's parse cache, shared by every caller in the process.
struct MatchState {
    RegExpRef re;                     // kind 3 and EngineMode 2; created on first need
    vb::String kind3Pattern;          // kind 3: the pattern part as written
    vb::String kind3Translated;       // kind 3: the pattern loaded into `re`
    vb::String kind3Operator;         // kind 3: the WordOperator ("" when none)
    vb::String kind3Value;            // kind 3: the comparison value
    std::vector<vb::String> terms;    // the parsed terms (one for kinds 12 to 15)
    int combination = 1;              // 1 any, 2 all
    // The fuzzy single-value matcher's own parse.
    std::vector<vb::String> fuzzyTerms;
    int fuzzyCombination = 1;
    int32_t fuzzyCounter = 0;
};

class MyClassCondition {
public:
    MyClassCondition() = default;
    MyClassCondition(const MyClassCondition&) = delete;
    MyClassCondition& operator=(const MyClassCondition&) = delete;

    // ---- Like and character-class tests ----

    // One text against a character-class code (1 all digits, 2 holds a digit, 3 all letters,
    // 4 holds a letter, 5 all CJK, 6 holds CJK, 7 letters and digits with both, 8 CJK and
    // digits with both, 9 letters and CJK with both, 15 the Like pattern under `case`:
    // 1 as written, 2 both upper-cased). Letters are A-Z and a-z, CJK U+4E00 to U+9FA5, each
    // UTF-16 unit tested on its own. Other codes, an invalid pattern or another case code:
    // false.
    bool myLike_字符串(const vb::String& text, int16_t type, const vb::String& pattern = {},
                       int16_t 区分大小写1不区分2 = 1);
    // A value, or the elements of an array in storage order until one passes. Elements
    // without a text form do not pass; an array without elements gives false.
    bool myLike(const vb::Variant& text, int16_t type, const vb::String& pattern = {},
                int16_t 区分大小写1不区分2 = 1);
    // The digits of the codes 1 to 9 that the text passes, in ascending order (247 for
    // "abc123"); 0 when it passes none.
    int16_t myLike_返回格式代码(const vb::String& text);

    // ---- The matcher ----

    // Tests `text_arr` (a value, or each value of an array: a vector's elements, a table's
    // first column) against the match parameter under MatchType `No`, CombineMode `No1`,
    // separator `分隔符`, CaseMode `No2`, ResultMode `No3`, parse switch `Items` (below 2
    // parses, otherwise the last parse is reused), negation `取反` and EngineMode `No4`.
    // One value gives its result; several an array of results from 0. Never raises.
    vb::Variant is_True_文本与参数判断(const vb::Variant& text_arr,
                                       const vb::Variant& str_arr_判断条件, int16_t No = 1,
                                       int16_t No1 = 3, const vb::String& 分隔符 = u",",
                                       int16_t No2 = 2, int16_t No3 = 1, int32_t Items = 0,
                                       bool 取反 = false, int32_t No4 = 1);
    // True when `arg` is no array and its text holds no ","; false otherwise (Null too).
    bool is_单值参数(const vb::Variant& arg);
    // True when `arg` is no array and its text holds ",".
    bool is_多值参数(const vb::Variant& arg);

    // ---- Fuzzy and grouped matching ----

    // The elements of a vector (or column `col` of a table, rows from 1) grouped by the
    // first term of the comma list `arg` that they contain: (values, positions + ind_修正).
    vb::Variant is_True_模糊分组匹配判断(const vb::Variant& data, const vb::String& arg,
                                         int32_t col = 1, int16_t No2 = 2,
                                         int32_t ind_修正 = 0);
    // The contains test of one value against one parameter, full-width separators
    // accepted; `Items` consecutive calls share one parse. ResultMode 1 gives a Boolean.
    // A value or parameter without a text form raises 13.
    vb::Variant is_True_文本与参数判断_单值模糊(const vb::Variant& text_arr,
                                               const vb::Variant& str_arr_判断条件,
                                               const vb::String& 分隔符 = u",",
                                               int16_t No2 = 2, int16_t No3 = 1,
                                               int32_t Items = 0, bool 取反 = false);

    // ---- Date texts ----

    // `date_1` as a date in the form of the format code: 1 "yyyy/mm/dd", 2 "yyyy-mm-dd",
    // 3 "yyyymmdd", 4 "yyyy年mm月dd日", 5 the date value, 6 "yyyy-mm-dd hh:mm:ss", 8 the
    // texts of year, month and day at 1 to 3; other codes Empty. Null, Empty, the empty text
    // and values that do not compare with a text give "". `扩大传入格式范围` reads ",", "、",
    // "." and "|" as "-" and eight digits are read as yyyymmdd; both rewrite `date_1`. A value
    // that is no date (or exactly day 0) gives `date_1` as it now stands with
    // `无效日期返原值`, else Empty. Delivered by ByVal1ByRef2, except form 5 (always returned).
    vb::Variant get_日期返回格式(vb::Variant& date_1, int16_t 返日期格式 = 1,
                                 int16_t ByVal1ByRef2 = 1, int16_t 扩大传入格式范围 = 0,
                                 int16_t 无效日期返原值 = 1);
    vb::Variant get_日期返回格式(vb::Variant&& date_1, int16_t 返日期格式 = 1,
                                 int16_t ByVal1ByRef2 = 1, int16_t 扩大传入格式范围 = 0,
                                 int16_t 无效日期返原值 = 1);

    // The first digit group of each text ("[0-9]+", or "[0-9]{count}" with `count` inserted
    // as written: "8", "2,"), read through reg12, as a 32-bit number (0 when there is none
    // or it is larger). No2 1: whether text1's is greater (No 1) or smaller (No 2); No2 2:
    // both numbers as a vector from 0; anything else Empty.
    vb::Variant get_日期_字符串中数字组比较(const vb::String& text1, const vb::String& text2,
                                            const vb::String& count = {}, int32_t No = 1,
                                            int32_t No2 = 1);

    MatchState& matchState() noexcept { return state_; }
    // Test-only: back to the state of a new instance.
    void resetForTests();

private:
    RegExp& matchEngine();
    vb::Variant engineMode2(const vb::Variant& text_arr, const vb::Variant& cond, int16_t No,
                            int16_t No2, int32_t Items);
    void parseParameter(const vb::Variant& cond, int16_t No, int16_t No1,
                        const vb::String& 分隔符, int16_t No2);
    std::vector<vb::Variant> largestOrSmallest(const std::vector<vb::Variant>& values,
                                               int16_t No, bool 取反);
    void parseKind3(const vb::Variant& cond, int16_t No2);
    vb::Variant testKind3(const vb::Variant& value, int16_t No3, bool 取反);
    // What one walk over the values keeps: the terms compared (as parsed, and read back
    // where they hold tokens; empty when none does) and the buffer of the value text.
    struct Walk {
        const std::vector<vb::String>& terms;
        std::vector<vb::String> readBack;
        int combination = 1;
        vb::String text;
    };
    vb::Variant testValue(const vb::Variant& value, int32_t position, int16_t No, int16_t No2,
                          int16_t No3, bool 取反, Walk& walk);

    MatchState state_;
};

// The one process-wide instance, created on first use.
MyClassCondition& myClassCondition();

namespace kj {
// The entry through which the system tests values against a match parameter: the matcher
// with EngineMode 1, plus MatchType 21 (an array against a comma list: a Dictionary of
// element position -> (term index, term), every element bound to the first term it
// contains). MatchType 21 without an array or without a comma in the parameter becomes 2,
// written back into `No`.
vb::Variant IsMatchAnyParam(const vb::Variant& text_arr, const vb::Variant& str_arr_判断条件,
                            int16_t& No, int16_t No1 = 3, const vb::String& 分隔符 = u",",
                            int16_t No2 = 2, int16_t No3 = 1, int32_t Items = 0,
                            bool 取反 = false);
// The same for a MatchType given as a value (nothing to write back).
vb::Variant IsMatchAnyParam(const vb::Variant& text_arr, const vb::Variant& str_arr_判断条件,
                            int16_t&& No, int16_t No1 = 3, const vb::String& 分隔符 = u",",
                            int16_t No2 = 2, int16_t No3 = 1, int32_t Items = 0,
                            bool 取反 = false);
}  // namespace kj

}  // namespace qm
