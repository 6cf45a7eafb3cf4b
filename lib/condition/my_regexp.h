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

    // Test-only: forget the translations and the engine, and release the shared engines.
    void resetForTests();

private:
    std::unordered_map<vb::String, vb::String> dict_patt_;
};

// The one process-wide instance, created on first use.
MyRegExp& myRegExp();

}  // namespace qm
