// MyRegExp: the system's regular-expression class. It holds the pattern language (keywords
// for the character classes the customs texts need, comparison words at the end of a
// condition), the operations over the engine (matches as nested arrays, replacement in a
// value or an array, group extraction with value filters) and the three shared engines
// reg11, reg12 and reg13 that other subsystems load with their own patterns.
// One process-wide instance, myRegExp(); its translation cache dict_patt, its engine `reg`
// and the shared engines have a test-only reset.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "lib/condition/regexp.h"
#include "runtime/variant.h"

namespace qm {

class MyRegExp {
public:
    MyRegExp() = default;
    ~MyRegExp();
    MyRegExp(const MyRegExp&) = delete;
    MyRegExp& operator=(const MyRegExp&) = delete;

    // ---- Pattern language ----

    // The pattern with its keywords (数字, 汉字, 字母, their pairs, 带括号, 小数, 空, 点,
    // 任意, 型号, 首, 尾, and "^" before a class keyword) replaced by their classes; a
    // backslash before a keyword, "^" or a comparison word keeps the word itself. Every
    // translation is cached for the life of the process (dict_patt). ByVal1ByRef2 1 returns
    // the translation, 2 writes it into `pattern` and returns Empty; mode 2 of
    // `返表达式1返关键字提示2` prints the keyword table through the logging route instead.
    vb::Variant get_patt(vb::String& pattern, int16_t ByVal1ByRef2 = 1,
                         int16_t 返表达式1返关键字提示2 = 1);
    vb::Variant get_patt(vb::String&& pattern, int16_t ByVal1ByRef2 = 1,
                         int16_t 返表达式1返关键字提示2 = 1);
    // A condition split at its comparison word (大于字符数, 小于字符数, 大于, 小于, 包含,
    // 不含: the first of them found, at its last occurrence): elements 1 to 3 pattern, word,
    // comparison value; 2 and 3 Empty when there is no word or it is escaped by "\".
    vb::Variant get_patt_带值比较的表达式(const vb::String& pattern);
    // The pattern of a run of `num_限定字符数` characters of one class (No2) holding `str` at
    // its start (No 1), its end (2) or anywhere (3); "" for the codes that have none.
    vb::String get_patt_含指定str(const vb::String& str, int32_t num_限定字符数, int16_t No,
                                  int16_t No2);

    // ---- Operations over the instance's engine ----

    // The instance's own engine, created when missing.
    RegExp& reg();

    // Every match of `pattern` in `text` (only the first without `Global1`) as a vector of
    // vectors: the matched text, then the submatches; Empty when nothing matches or the
    // pattern is rejected. `bl` translates the pattern first. The two replacement texts are
    // accepted and not read.
    vb::Variant get_execute取值(const vb::String& text, vb::String pattern, bool Global1 = false,
                                bool IgnoreCase = false,
                                const vb::Variant& str_replace = vb::Variant::missing(),
                                const vb::Variant& str_target = vb::Variant::missing(),
                                bool bl = false);
    // Every match replaced by `text1` (the engine's Replace with Global on) in one text, or in
    // each element of a vector or table (as a vector from 0). A value without a match (or
    // under a rejected pattern) gives itself (未替换返原值1未替换返空2 = 1) or Empty (2).
    vb::Variant Replace_1(const vb::Variant& str_arr, vb::String pattern, const vb::String& text1,
                          bool IgnoreCase = false, bool bl = false,
                          int16_t 未替换返原值1未替换返空2 = 1);
    // Loads the translated pattern into reg11 (Global, IgnoreCase), reg12 and reg13
    // (IgnoreCase only), then runs the engine of code 1, 2 or 3 over `text`: No 1 every
    // value (the submatches of each match, or the match) joined by `分隔符`; No 2 one element
    // per match, its submatches joined by `分隔符` (Empty when nothing matches). An empty
    // text, another code or a rejected pattern gives "" (No 1) or Empty (No 2).
    vb::Variant get_reg初始化(vb::String pattern, const vb::String& text,
                              const vb::String& 分隔符, int16_t reg11取值1_reg12取值2_reg13取值3,
                              int16_t No);

    // ---- Group extraction with value filters ----

    // The values of the matches of a condition (a pattern, optionally a comparison word and
    // value) in `text`, those that pass the word's test, joined by `分隔符`: No 1 every
    // match, 2 the first, 3 the last, 4 the text with every match removed, 5 each passing
    // value's match as position (+ firstindex_修正) "," length. `No1` translates the
    // condition first; `公共变量` reuses the instance's engine as it is, otherwise a new engine
    // (Global off for No 2 only) becomes the instance's engine. Every `str_replace` of the
    // result becomes `str_target`. No match or a rejected pattern: "".
    vb::String getSubMatches(const vb::String& text, vb::String pattern, bool Global1 = false,
                             bool IgnoreCase = false, const vb::String& str_replace = {},
                             const vb::String& str_target = {}, const vb::String& 分隔符 = u",",
                             int16_t No = 1, int32_t firstindex_修正 = 0, bool No1 = false,
                             bool 公共变量 = false);
    // The values of the first match: No 1 as one text, 2 split at `分隔符` (an empty array when
    // nothing matches), otherwise Empty. `bl` translates the condition first.
    vb::Variant get_正则提取数据(const vb::String& text, vb::String pattern, bool Global1 = false,
                                 bool IgnoreCase = false, const vb::String& str_replace = {},
                                 const vb::String& str_target = {},
                                 const vb::String& 分隔符 = u",", int16_t No = 1, bool bl = false);
    // getSubMatches over every element of a vector (a table's first column, a single value),
    // as a vector from 0 of texts (No2 1) or of arrays split at `分隔符` (2); `为空返原值` puts
    // the element's own text where nothing was extracted.
    vb::Variant get_正则批量提取数据(const vb::Variant& data_1, vb::String pattern,
                                     bool Global1 = false, bool IgnoreCase = false,
                                     const vb::String& str_replace = {},
                                     const vb::String& str_target = {},
                                     const vb::String& 分隔符 = u",", int16_t No2 = 1,
                                     bool No1 = false, int16_t No = 1,
                                     bool bl_中文关键字 = false, bool 公共变量 = false,
                                     bool 为空返原值 = false);

    // Test-only: forget the translations and the engine, and release the shared engines.
    void resetForTests();

private:
    std::unordered_map<vb::String, vb::String> dict_patt_;
    RegExpRef reg_;
};

// The one process-wide instance, created on first use.
MyRegExp& myRegExp();

// The three shared engines, created on first use; each keeps the Global and IgnoreCase its
// last user set (a new engine: both off).
RegExp& reg11();
RegExp& reg12();
RegExp& reg13();

namespace kj {
// get_reg初始化 with the separator "tab" (exactly so) read as the tab character.
vb::Variant RegExpWithTab(vb::String pattern, const vb::String& text, vb::String 分隔符,
                          int16_t reg11取值1_reg12取值2_reg13取值3, int16_t No);
}  // namespace kj

}  // namespace qm
