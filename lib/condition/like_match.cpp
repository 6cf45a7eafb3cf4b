// Like and character-class tests of MyClass.
#include <optional>

#include "lib/condition/my_class_condition.h"
#include "runtime/convert.h"
#include "runtime/like.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
// Only U+4E00 to U+9FA5; full-width letters, digits and characters such as 〇 belong to no class.
bool isCjk(char16_t c) { return c >= 0x4E00 && c <= 0x9FA5; }

using ClassTest = bool (*)(char16_t);

// True for the empty string, which therefore passes types 1, 3 and 5.
bool every(const vb::String& s, ClassTest in) {
    for (char16_t c : s)
        if (!in(c)) return false;
    return true;
}

// False for the empty string.
bool some(const vb::String& s, ClassTest in) {
    for (char16_t c : s)
        if (in(c)) return true;
    return false;
}

// Every character in one of the two classes, and both classes present.
bool mixed(const vb::String& s, ClassTest first, ClassTest second) {
    bool a = false, b = false;
    for (char16_t c : s) {
        if (first(c)) a = true;
        else if (second(c)) b = true;
        else return false;
    }
    return a && b;
}

}  // namespace

// Types 1 to 9 test character classes and ignore the pattern; type 15 applies Like, case-sensitive
// with flag 1 and on upper-cased text and pattern with flag 2, any other flag giving false; every
// other type is false.
bool MyClassCondition::myLike_字符串(const vb::String& text, int16_t type,
                                     const vb::String& pattern, int16_t 区分大小写1不区分2) {
    switch (type) {
        case 1: return every(text, isDigit);
        case 2: return some(text, isDigit);
        case 3: return every(text, isLetter);
        case 4: return some(text, isLetter);
        case 5: return every(text, isCjk);
        case 6: return some(text, isCjk);
        case 7: return mixed(text, isLetter, isDigit);
        case 8: return mixed(text, isCjk, isDigit);
        case 9: return mixed(text, isLetter, isCjk);
        case 15:
            // An invalid pattern (an unclosed "[", a reversed range) matches nothing.
            return vb::valueOr(
                [&] {
                    if (区分大小写1不区分2 == 1) return vb::Like(text, pattern);
                    if (区分大小写1不区分2 == 2) return vb::Like(vb::UCase(text), vb::UCase(pattern));
                    return false;
                },
                false);
        default: return false;
    }
}

// An array passes when any element, in linear order, passes; elements and values without a text
// form never pass, and an empty array gives false.
bool MyClassCondition::myLike(const vb::Variant& text, int16_t type, const vb::String& pattern,
                              int16_t 区分大小写1不区分2) {
    if (text.isArray()) {
        const vb::Array& a = text.array();
        for (size_t k = 0; k < a.size(); ++k) {
            const auto s = vb::TryCStr(a.getLinear(k));
            if (s && myLike_字符串(*s, type, pattern, 区分大小写1不区分2)) return true;
        }
        return false;
    }
    const auto s = vb::TryCStr(text);
    return s && myLike_字符串(*s, type, pattern, 区分大小写1不区分2);
}

// Appends the digit of each passing type from 1 to 9 in ascending order: "中文123" passes 2, 6 and 8
// and gives 268; no passing type gives 0.
int16_t MyClassCondition::myLike_返回格式代码(const vb::String& text) {
    int16_t code = 0;
    const vb::Variant v(text);
    for (int16_t c = 1; c <= 9; ++c)
        if (myLike(v, c, {}, 1)) code = code == 0 ? c : int16_t(code * 10 + c);
    return code;
}

}  // namespace qm
