// The small text helpers of MyClass: cutting at a separator, stripping marks, inserting,
// the middle of a text counted from either end, repetition.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "lib/array/array_access.h"
#include "lib/array/result_switch.h"
#include "lib/files/my_class_files.h"
#include "lib/files/text_form.h"
#include "runtime/convert.h"
#include "runtime/operators.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

bool startsWith(StringView s, StringView mark) {
    return s.size() >= mark.size() && s.substr(0, mark.size()) == mark;
}

bool endsWith(StringView s, StringView mark) {
    return s.size() >= mark.size() && s.substr(s.size() - mark.size()) == mark;
}

// Drops one `open` at the start and one `close` at the end, each where present.
String stripPair(StringView s, StringView open, StringView close) {
    if (startsWith(s, open)) s.remove_prefix(open.size());
    if (endsWith(s, close)) s.remove_suffix(close.size());
    return String(s);
}

// The mark of kind 2 read as a whole number of characters; 0 when it is not a number.
int32_t countOf(StringView mark) {
    const Variant m{String(mark)};
    if (!vb::IsNumeric(m)) return 0;
    return vb::valueOr([&] { return vb::CLng(m); }, int32_t(0));
}

// Inserting at position k (from 1): the first k - 1 characters, `text`, the rest. Position 0
// or below is a failing step (VB's Left raises 5), position past the end appends.
std::optional<String> insertAt(StringView s, int64_t k, StringView text) {
    if (k < 1) return std::nullopt;
    const size_t cut = size_t(std::min<int64_t>(k - 1, int64_t(s.size())));
    String out;
    out.reserve(s.size() + text.size());
    out.append(s.substr(0, cut)).append(text).append(s.substr(cut));
    return out;
}

}  // namespace

Variant MyClassFiles::get_string_取首尾文本(const Variant& text, StringView 分隔符) {
    const std::optional<String> s = textFormOf(text);
    if (!s) return arr::pairOf(Variant(), Variant());
    const size_t first = s->find(分隔符);
    if (分隔符.empty() || first == String::npos) {
        // InStr of an empty separator is 1: nothing before it, and the last occurrence is
        // the end of the text.
        if (分隔符.empty() && !s->empty()) return arr::pairOf(Variant(u""), Variant(u""));
        return arr::pairOf(Variant(*s), Variant(u""));
    }
    const size_t last = s->rfind(分隔符);
    return arr::pairOf(Variant(s->substr(0, first)), Variant(s->substr(last + 分隔符.size())));
}

Variant MyClassFiles::get_string_取分隔符前后文本(const Variant& text, StringView 分隔符,
                                                int16_t 子数组下标为零1下标为一2,
                                                int16_t 正向1反向2) {
    const int32_t lower = 子数组下标为零1下标为一2 == 1 ? 0 : 1;
    const std::optional<String> s = textFormOf(text);
    if (!s) return arr::pairOf(Variant(), Variant(), lower);
    size_t p = String::npos;
    if (正向1反向2 == 1) {
        p = vb::InStr(*s, 分隔符) > 0 ? size_t(vb::InStr(*s, 分隔符) - 1) : String::npos;
    } else if (正向1反向2 == 2 && !分隔符.empty()) {
        // All callers pass one character; a longer separator is found by its last
        // occurrence as well rather than never.
        p = s->rfind(分隔符);
    }
    if (p == String::npos) return arr::pairOf(Variant(*s), Variant(u""), lower);
    return arr::pairOf(Variant(s->substr(0, p)), Variant(s->substr(p + 分隔符.size())), lower);
}

Variant MyClassFiles::get去除字符串首尾_双竖线(Variant& str_data, StringView str_标志,
                                             int16_t mode, int16_t ByVal1ByRef2,
                                             int16_t kind) {
    std::optional<String> s = textFormOf(str_data);
    if (!s) return deliverResult(str_data, Variant(u""), ByVal1ByRef2);
    String result;
    if (kind == 1) {
        switch (mode) {
            case 1: result = stripPair(*s, str_标志, {}); break;
            case 2: result = stripPair(*s, {}, str_标志); break;
            case 3: result = stripPair(*s, str_标志, str_标志); break;
            case 6: case 7: case 8: case 9: case 10: case 11: {
                // The trim lands in the caller's variable whatever the result switch says.
                *s = vb::Trim(*s);
                str_data = *s;
                static constexpr StringView pairs[][2] = {
                    {u"(", u")"}, {u"（", u"）"}, {u"[", u"]"},
                    {u"{", u"}"}, {u"\"", u"\""}, {u"“", u"”"}};
                result = stripPair(*s, pairs[mode - 6][0], pairs[mode - 6][1]);
                break;
            }
            default: break;
        }
    } else if (kind == 2) {
        const int32_t n = countOf(str_标志);
        // A negative count is a failing Mid/Left step: nothing is built.
        if (n >= 0 && mode >= 1 && mode <= 3) {
            StringView v = *s;
            const size_t cut = std::min<size_t>(size_t(n), v.size());
            if (mode == 1 || mode == 3) v.remove_prefix(cut);
            if (mode == 2 || mode == 3) v.remove_suffix(std::min<size_t>(size_t(n), v.size()));
            result = String(v);
        }
    } else if (kind == 3) {
        StringView v = *s;
        if (startsWith(v, u"{")) v.remove_prefix(1);
        if (startsWith(v, u"[{")) v.remove_prefix(2);
        if (endsWith(v, u"}")) v.remove_suffix(1);
        if (endsWith(v, u"}]")) v.remove_suffix(2);
        result = String(v);
    }
    return deliverResult(str_data, Variant(std::move(result)), ByVal1ByRef2);
}

Variant MyClassFiles::get去除字符串首尾_双竖线(Variant&& str_data, StringView str_标志,
                                             int16_t mode, int16_t ByVal1ByRef2,
                                             int16_t kind) {
    return get去除字符串首尾_双竖线(str_data, str_标志, mode, ByVal1ByRef2, kind);
}

Variant MyClassFiles::get去除字符串首尾所有标志(Variant& str_data, StringView str_标志,
                                              const Variant& mode, int16_t ByVal1ByRef2) {
    std::optional<String> s = textFormOf(str_data);
    if (!s) return deliverResult(str_data, Variant(u""), ByVal1ByRef2);
    // The mode is compared as VB compares a Variant with 1, 2 and 3; a missing or
    // unreadable mode matches none of them.
    auto modeIs = [&](int16_t n) {
        return vb::valueOr([&] { return vb::CBool(vb::Equal(mode, Variant(n))); }, false);
    };
    const bool fromStart = modeIs(1) || modeIs(3);
    const bool fromEnd = modeIs(2) || modeIs(3);
    // Bounded by the length passed in, as the rounds are, so an empty mark cannot loop.
    const size_t rounds = s->size();
    StringView v = *s;
    if (fromStart && !str_标志.empty())
        for (size_t i = 0; i < rounds && startsWith(v, str_标志); ++i) v.remove_prefix(str_标志.size());
    if (fromEnd && !str_标志.empty())
        for (size_t i = 0; i < rounds && endsWith(v, str_标志); ++i) v.remove_suffix(str_标志.size());
    return deliverResult(str_data, Variant(String(v)), ByVal1ByRef2);
}

Variant MyClassFiles::get去除字符串首尾所有标志(Variant&& str_data, StringView str_标志,
                                              const Variant& mode, int16_t ByVal1ByRef2) {
    return get去除字符串首尾所有标志(str_data, str_标志, mode, ByVal1ByRef2);
}

Variant MyClassFiles::get_字符串_指定位置插入文本(Variant& str_data, int32_t index,
                                                 StringView text, int16_t mode,
                                                 int16_t ByVal1ByRef2, StringView 判断文本) {
    const std::optional<String> s = textFormOf(str_data);
    std::optional<String> result;
    if (s) {
        switch (mode) {
            case 1:
                if (index == -1) {
                    result = endsWith(*s, text) ? *s : *s + String(text);
                } else if (index >= 1) {
                    const bool there = size_t(index) <= s->size() + 1 &&
                                       StringView(*s).substr(size_t(index) - 1, text.size()) == text;
                    result = there ? std::optional<String>(*s) : insertAt(*s, index, text);
                }
                break;
            case 2:
                result = index == -1 ? std::optional<String>(*s + String(text))
                                     : insertAt(*s, index, text);
                break;
            case 3: case 4: case 5: case 6: {
                const int32_t at = mode <= 4 ? vb::InStr(*s, 判断文本) : vb::InStrRev(*s, 判断文本);
                if (at == 0) {
                    result = *s;
                } else {
                    const int64_t k = (mode == 3 || mode == 5) ? at : int64_t(at) + 判断文本.size();
                    result = insertAt(*s, k, text);
                }
                break;
            }
            default: break;
        }
    }
    return deliverResult(str_data, Variant(result.value_or(String())), ByVal1ByRef2);
}

Variant MyClassFiles::get_字符串_指定位置插入文本(Variant&& str_data, int32_t index,
                                                 StringView text, int16_t mode,
                                                 int16_t ByVal1ByRef2, StringView 判断文本) {
    return get_字符串_指定位置插入文本(str_data, index, text, mode, ByVal1ByRef2, 判断文本);
}

Variant MyClassFiles::myMid(const Variant& text, int32_t start, int32_t& length) {
    const std::optional<String> s = textFormOf(text);
    if (!s) return Variant(u"");
    const int32_t asked = length;
    if (asked < -1) {
        length = int32_t(std::max<int64_t>(INT32_MIN, int64_t(s->size()) - start + asked + 2));
    }
    const int32_t n = length;
    return vb::valueOr(
        [&] { return Variant(asked == 0 || asked == -1 ? vb::Mid(*s, start) : vb::Mid(*s, start, n)); },
        Variant(u""));
}

Variant MyClassFiles::myMid(const Variant& text, int32_t start, int32_t&& length) {
    return myMid(text, start, length);
}

Variant MyClassFiles::myRept(Variant& text, int32_t num, int16_t ByVal1ByRef2) {
    const std::optional<String> s = textFormOf(text);
    String out;
    // A repetition longer than a text can be is a failing step: nothing is built.
    // An empty text repeated any number of times is empty; looping up to two billion
    // times to learn that would stall a condition for seconds.
    if (s && !s->empty() && num >= 1 && uint64_t(s->size()) * uint64_t(num) <= uint64_t(INT32_MAX)) {
        out.reserve(s->size() * size_t(num));
        for (int32_t i = 0; i < num; ++i) out += *s;
    }
    return deliverResult(text, Variant(std::move(out)), ByVal1ByRef2);
}

Variant MyClassFiles::myRept(Variant&& text, int32_t num, int16_t ByVal1ByRef2) {
    return myRept(text, num, ByVal1ByRef2);
}

}  // namespace qm
