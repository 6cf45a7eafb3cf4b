// The pattern language of MyRegExp: keyword translation, comparison words, contained-text
// patterns.
#include "lib/condition/my_class_condition.h"
#include "lib/condition/my_regexp.h"
#include "lib/files/kj_text.h"
#include "lib/files/my_class_files.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::Variant;

namespace {

// One row of a translation table: the text searched for and the text put in its place, both static
// literals.
struct Pair {
    const char16_t* from;
    const char16_t* to;
};

// Applied in this order: "^" forms and two-word keywords before the single words in them.
constexpr Pair kTokens[] = {
    {u"^带括号", u"[^一-龥A-Za-z0-9（）()]"},
    {u"^汉字数字", u"[^一-龥0-9]"},
    {u"^汉字字母", u"[^一-龥a-zA-Z]"},
    {u"^数字汉字", u"[^一-龥0-9]"},
    {u"^数字字母", u"[^a-zA-Z0-9]"},
    {u"^字母数字", u"[^a-zA-Z0-9]"},
    {u"^字母汉字", u"[^a-zA-Z一-龥]"},
    {u"^数字", u"[^0-9]"},
    {u"^汉字", u"[^一-龥]"},
    {u"^字母", u"[^a-zA-Z]"},
    {u"带括号", u"[一-龥A-Za-z0-9（）()]"},
    {u"汉字数字", u"[一-龥0-9]"},
    {u"汉字字母", u"[一-龥a-zA-Z]"},
    {u"数字汉字", u"[一-龥0-9]"},
    {u"数字字母", u"[a-zA-Z0-9]"},
    {u"字母数字", u"[a-zA-Z0-9]"},
    {u"字母汉字", u"[a-zA-Z一-龥]"},
    {u"数字", u"[0-9]"},
    {u"汉字", u"[一-龥]"},
    {u"字母", u"[a-zA-Z]"},
    {u"小数", u"[,.0-9]+"},
    {u"空", u"\\s+?"},
    {u"点", u".+?"},
    {u"任意", u".+?"},
    {u"型号", u"[\\-./_一-龥A-Za-z0-9（）()]{5,}"},
    {u"首", u"\\s*^"},
    {u"尾", u"\\s*$"},
};

// Escapes and the placeholders that hold them during translation.
constexpr Pair kEscapes[] = {
    {u"\\带括号", u"替代符01"}, {u"\\汉字数字", u"替代符02"}, {u"\\汉字字母", u"替代符03"},
    {u"\\数字汉字", u"替代符04"}, {u"\\数字字母", u"替代符05"}, {u"\\字母数字", u"替代符06"},
    {u"\\字母汉字", u"替代符07"}, {u"\\小数", u"替代符08"},   {u"\\数字", u"替代符09"},
    {u"\\汉字", u"替代符10"},   {u"\\字母", u"替代符11"},   {u"\\空", u"替代符12"},
    {u"\\点", u"替代符13"},     {u"\\任意", u"替代符14"},   {u"\\型号", u"替代符15"},
    {u"\\首", u"替代符16"},     {u"\\尾", u"替代符17"},     {u"\\^", u"替代符18"},
    {u"\\大于", u"替代符19"},   {u"\\小于", u"替代符20"},   {u"\\包含", u"替代符21"},
    {u"\\不含", u"替代符22"},
};

// Comma-separated escapes passed to IsMatchAnyParam to decide whether the escape pass runs. It
// holds no comparison-word escape, so "\大于5" alone keeps its backslash. "\数字\大于5" triggers the
// pass, and both escapes lose theirs.
constexpr const char16_t* kEscapeTestList =
    u"\\带括号,\\汉字数字,\\汉字字母,\\数字汉字,\\数字字母,\\字母数字,\\字母汉字,\\小数,\\数字,"
    u"\\汉字,\\字母,\\空,\\点,\\任意,\\型号,\\首,\\尾,\\^";

// Tried in this order, so 大于字符数 is found before the 大于 inside it.
constexpr const char16_t* kWordOperators[] = {u"大于字符数", u"小于字符数", u"大于",
                                              u"小于",       u"包含",       u"不含"};

// The "from" or "to" column of a table as a vector, as myReplace takes its lists.
template <size_t N>
Variant column(const Pair (&rows)[N], bool to, size_t skip = 0) {
    std::vector<Variant> v;
    v.reserve(N);
    // skip offsets each literal, dropping that many leading UTF-16 units.
    for (const Pair& r : rows) v.emplace_back(String((to ? r.to : r.from) + skip));
    return vb::Array::vector(std::move(v));
}

// Runs myReplace on a Variant copy of the text and stores the result back. It is called with
// vectors and with single texts.
void replaceAll(String& text, const Variant& from, const Variant& to) {
    Variant t(text);
    myClassFiles().myReplace(t, from, to, 1, -1, 1, 2);
    text = vb::TextOf(t);
}

}  // namespace

// Translates a keyword pattern into a regular expression and caches the result under the
// untranslated text. Escapes become placeholders that contain no keyword, so the keyword pass
// skips them. Then doubled quantifiers collapse, placeholders come back without their backslash,
// and "]+{" loses its "+": "小数{2}" becomes "[,.0-9]+{2}", then "[,.0-9]{2}". ByVal1ByRef2 1
// returns the text, 2 writes it into pattern, and any other value only fills the cache.
Variant MyRegExp::get_patt(String& pattern, int16_t ByVal1ByRef2, int16_t 返表达式1返关键字提示2) {
    if (返表达式1返关键字提示2 == 2) {
        // The keyword table goes to the logging route (print mode), nothing comes back.
        kj::dp(column(kTokens, false), column(kTokens, true), Variant::missing(), 1, u"tab", u"|",
               u"chr(13)", false, u" □ ");
        return Variant();
    }
    String result;
    // A cached pattern skips the escape check, which runs the matcher's IsMatchAnyParam.
    if (auto hit = dict_patt_.find(pattern); hit != dict_patt_.end()) {
        result = hit->second;
    } else {
        const String key = pattern;
        String t = pattern;
        const bool escaped = vb::valueOr(
            [&] {
                return isMatchTrue(kj::IsMatchAnyParam(Variant(t), Variant(kEscapeTestList), 2, 3, u",", 2, 1, 0,
                                                       false));
            },
            false);
        // Built once, on the first translation.
        static const Variant escapes = column(kEscapes, false), holders = column(kEscapes, true),
                             keywords = column(kTokens, false), classes = column(kTokens, true),
                             doubled = vb::Array::vector({Variant(u"++"), Variant(u"**"), Variant(u"??")}),
                             single = vb::Array::vector({Variant(u"+"), Variant(u"*"), Variant(u"?")});
        if (escaped) replaceAll(t, escapes, holders);
        replaceAll(t, keywords, classes);
        // "小数+" yields "[,.0-9]++", which this step brings back to "[,.0-9]+".
        replaceAll(t, doubled, single);
        if (escaped) {
            // Only placeholders present are restored. e.from + 1 drops the backslash, so "\数字"
            // returns as the literal "数字".
            for (const Pair& e : kEscapes)
                if (t.find(e.to) != String::npos) replaceAll(t, Variant(e.to), Variant(e.from + 1));
        }
        replaceAll(t, Variant(u"]+{"), Variant(u"]{"));
        dict_patt_.emplace(key, t);
        result = std::move(t);
    }
    if (ByVal1ByRef2 == 1) return Variant(result);
    if (ByVal1ByRef2 == 2) pattern = result;
    return Variant();
}

// Lets a temporary be passed. A write-back under ByVal1ByRef2 2 lands in that temporary.
Variant MyRegExp::get_patt(String&& pattern, int16_t ByVal1ByRef2, int16_t 返表达式1返关键字提示2) {
    return get_patt(pattern, ByVal1ByRef2, 返表达式1返关键字提示2);
}

// Splits at a comparison word into a 1-based array: the text before, the word, and the text after.
// Without a word, part 1 holds the whole pattern and parts 2 and 3 stay empty. Each word is sought
// at its last occurrence, and the first listed word found decides: "a大于1大于 2" gives "a大于1", "大于",
// " 2".
Variant MyRegExp::get_patt_带值比较的表达式(const String& pattern) {
    vb::Array parts(vb::vbVariant, {vb::Bound{1, 3}});
    parts.set(1, Variant(pattern));
    for (const char16_t* word : kWordOperators) {
        const String w(word);
        const size_t at = pattern.rfind(w);
        if (at == String::npos) continue;
        const String before = pattern.substr(0, at);
        // A backslash before the word ends the search with the whole pattern in part 1. Later
        // words are not tried.
        if (!before.empty() && before.back() == u'\\') break;  // an escaped word
        parts.set(1, Variant(before));
        parts.set(2, Variant(w));
        parts.set(3, Variant(pattern.substr(at + w.size())));
        break;
    }
    return Variant(std::move(parts));
}

// Builds a pattern for num_限定字符数 characters that contain str. No picks the layout and No2 the
// class of the other characters: seven classes for No 1, four for No 2 and 3. Any other No or No2
// gives empty text.
String MyRegExp::get_patt_含指定str(const String& str, int32_t num_限定字符数, int16_t No, int16_t No2) {
    String k;
    if (No == 1) {
        static const char16_t* classes[] = {u"[a-zA-Z]", u"\\d", u"[一-龥]", u"[a-zA-Z\\d]",
                                            u"[a-zA-Z一-龥]", u"[\\d一-龥]", u"."};
        if (No2 < 1 || No2 > 7) return {};
        k = classes[No2 - 1];
    } else if (No == 2 || No == 3) {
        static const char16_t* classes[] = {u"[a-zA-Z]", u"\\d", u"[一-龥]", u"."};
        if (No2 < 1 || No2 > 4) return {};
        k = classes[No2 - 1];
    } else {
        return {};
    }
    // The count is the limit less str's length, widened so the subtraction cannot overflow, and
    // never clamped. "AB" with limit 1 gives "{-1}".
    const int64_t n = int64_t(num_限定字符数) - int64_t(str.size());
    auto num = [](int64_t v) { return vb::fromUtf8(std::to_string(v)); };
    if (No == 1) return str + k + u"{" + num(n) + u"}";
    if (No == 2) return k + u"{" + num(n) + u"}" + str;
    // The anywhere form holds n as a 16-bit integer: beyond it nothing is built.
    if (n < -32768 || n > 32767) return {};
    // The lookahead requires str with at most n class characters before it and at most one after,
    // then consumes exactly the limit. "12", 6, 3, 2 gives n = 4 and
    // "(?=(\d{0,4}12\d{0,1}))\d{6}".
    return u"(?=(" + k + u"{0," + num(n) + u"}" + str + k + u"{0,1}))" + k + u"{" +
           num(num_限定字符数) + u"}";
}

}  // namespace qm
