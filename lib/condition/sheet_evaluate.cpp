// The worksheet-expression evaluator of MyClass and the positions of bracket pairs.
#include <array>

#include "lib/environment/my_class_environment.h"
#include "lib/condition/arith.h"
#include "lib/condition/host_access.h"
#include "lib/condition/my_class_evaluate.h"
#include "lib/condition/my_regexp.h"
#include "runtime/convert.h"
#include "runtime/like.h"
#include "runtime/list.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace evaluate {
// Reduces a worksheet-style expression to a value. myEvaluate puts the two parameters in place of
// the @@ and @# placeholders and folds bracketed two-number arithmetic. It then replaces one
// function call at a time with the result of get_解析单工作表函数, and may finally hand what is left to
// the host. Parameter characters that would act as syntax are swapped for private-use characters
// on the way in and swapped back only in the result, so a value cannot change the expression's
// structure. get_符号嵌套组合 separately lists the 1-based positions of an opening symbol and then of
// its closing symbol.
bool hasTextFunctionMarker(vb::StringView text);
}

namespace {

// Matches a bracketed pair of signed numbers joined by one operator, such as "(2-5)" or
// "(-1.5*3)"; the whole match is group 1.
constexpr std::u16string_view kPairPattern = u"(\\((-?[.0-9]+)([-\\+\\*/])(-?[.0-9]+)\\))";
// Matches a letter name and its bracket, where the arguments hold no bracket except an optional
// bracketed group after a run of non-letters, so the innermost named call is found first.
constexpr std::u16string_view kCallPattern = u"[a-zA-Z]+\\([^()]*([^a-zA-Z]+\\(.*\\))?[^()]*\\)";
// A call whose arguments hold exactly one nested bracket pair with nothing bracketed inside it;
// tried only when kCallPattern finds nothing.
constexpr std::u16string_view kCallPattern2 = u"[a-zA-Z]+\\([^()]*\\([^()]*\\)[^()]*\\)";

// The characters of a value that would be syntax here stand as private-use characters
// through the whole reduction, and only the result shows them again.
constexpr std::array<std::pair<char16_t, char16_t>, 7> kPrivate = {{
    {u',', u'\uE001'}, {u'(', u'\uE002'}, {u')', u'\uE003'}, {u'=', u'\uE004'},
    {u'<', u'\uE005'}, {u'>', u'\uE006'}, {u'"', u'\uE007'},
}};

// Copies a parameter value with each of the seven syntax characters replaced by its private-use
// token.
vb::String held(vb::StringView value) {
    vb::String out(value);
    for (char16_t& c : out)
        for (auto [plain, token] : kPrivate)
            if (c == plain) c = token;
    return out;
}

// Reverses held; applied only to texts that leave myEvaluate.
vb::String shown(vb::String text) {
    for (char16_t& c : text)
        for (auto [plain, token] : kPrivate)
            if (c == token) c = plain;
    return text;
}

// Only strings are mapped back; numbers and Booleans pass through unchanged.
vb::Variant shown(vb::Variant v) {
    if (v.isString()) return shown(vb::String(v.str()));
    return v;
}

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The pattern is set before every run because one engine serves several patterns; only the first
// match is kept.
std::optional<RegMatch> first(RegExp& engine, vb::StringView pattern, vb::StringView text) {
    engine.setPattern(pattern);
    auto found = engine.execute(text);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

}  // namespace

// Gives a Boolean for a quoted "=" comparison, the text itself when the last call was a text
// function, and otherwise the result of my表达式判断或四则运算. s lives outside the try so the catch can
// return the partial reduction.
vb::Variant MyClassEvaluate::myEvaluate(vb::String& expression, vb::String& param1, vb::String& param2) {
    vb::String s;
    try {
        // With no host yet, asks the environment for one; an error from get_xls is dropped by
        // vb::resume.
        if (!evaluate::hasHost()) vb::resume([] { myClassEnvironment().get_xls(0, true); });

        // Both placeholders in one pass, after the lower-casing: values keep their case.
        const vb::String lowered = vb::LCase(vb::Trim(expression));
        // Lower-casing comes before substitution, so "  LEFT(@@,2)  " with "XYz" becomes
        // "left(XYz,2)". "@@" takes param1 and "@#" takes param2; a lone "@" is copied as is.
        for (size_t i = 0; i < lowered.size(); ++i) {
            if (lowered[i] == u'@' && i + 1 < lowered.size() && (lowered[i + 1] == u'@' || lowered[i + 1] == u'#')) {
                s += held(lowered[i + 1] == u'@' ? param1 : param2);
                ++i;
            } else {
                s.push_back(lowered[i]);
            }
        }

        RegExp& callEngine = reg12();
        RegExp& pairEngine = reg13();
        // Each round folds the first arithmetic pair. Example: "5-(0-3)" gives pair "(0-3)" with
        // result "-3", then "5--3", and sign normalisation makes it "5+3".
        for (int round = 0; round < 50; ++round) {
            const auto pair = first(pairEngine, kPairPattern, s);
            if (!pair) break;
            vb::String m = pair->value;
            const vb::String r = vb::TextOf(my表达式判断或四则运算(m));
            // A pair right after a letter is an argument list such as "abs(2-5)", so its result
            // keeps the brackets: "abs(-3)". A failing Like counts as false.
            const bool argumentList = vb::valueOr([&] { return vb::Like(s, u"*[a-zA-Z]" + pair->value + u"*"); }, false);
            // Replace changes every occurrence of the same pair text in one step.
            s = vb::Replace(s, pair->value, argumentList ? u"(" + r + u")" : r);
            // Substituting a negative result can double signs; these three replacements collapse
            // them.
            s = vb::Replace(vb::Replace(vb::Replace(s, u"--", u"+"), u"+-", u"-"), u"-+", u"-");
        }

        const vb::Variant host = xlApp;
        vb::String prev, last;
        bool hostStep = false;
        // Each round replaces one call with its result. Finding no call sets hostStep. Running out
        // of the 50 rounds leaves hostStep false, so deeply nested text skips the host.
        for (int round = 0; round < 50; ++round) {
            auto call = first(callEngine, kCallPattern, s);
            if (!call && s.find(u'(') != vb::String::npos && s.find(u')') != vb::String::npos)
                call = first(callEngine, kCallPattern2, s);
            if (!call) {
                hostStep = true;
                break;
            }
            // A round that left s unchanged sends the whole text to get_解析单工作表函数 instead of the
            // matched call.
            if (s == prev) {
                vb::String whole = s;
                s = vb::TextOf(get_解析单工作表函数(whole));
                continue;
            }
            // last keeps the latest call text; after the loop it decides whether the result is
            // treated as text.
            last = call->value;
            vb::String c = last;
            const vb::String r = vb::TextOf(get_解析单工作表函数(c));
            prev = s;
            // The predicate accepts a position only at the start of s or after a non-letter, so a
            // match is not replaced inside a longer name.
            s = evaluate::replaceUnits(s, last, r, [](vb::StringView t, size_t at) {
                return at == 0 || !isAsciiLetter(t[at - 1]);
            });
        }

        // True when the latest call holds "text", "date", "now" or a double quote.
        const bool textResult = !last.empty() && evaluate::hasTextFunctionMarker(last);
        if (hostStep && !textResult) {
            vb::resume([&] {
                // Text with a letter followed by any character goes to the host. Otherwise only
                // non-numeric text does, so a plain number is never sent.
                if (vb::Like(s, u"*[A-Za-z]?*")) {
                    const vb::Variant v = evaluate::hostEvaluate(host, s);
                    // A range, a host error value and a refused text leave the text.
                    if (!v.isObject() && !v.isError()) s = vb::TextOf(v);
                } else if (!evaluate::isNumericText(s)) {
                    const vb::Variant v = evaluate::hostEvaluate(host, s);
                    if (!v.isError() && !v.isObject()) s = vb::TextOf(v);
                }
            });
        }

        // Compares the text before the first "=" with the text up to the second "=", with quotes
        // removed on both sides. Parameter quotes are tokens, so only the expression's own quotes
        // count. Example: "@@=\"abc\"" with "ABC" compares "ABC" with "abc" and gives false.
        if (s.find(u'"') != vb::String::npos && s.find(u'=') != vb::String::npos) {
            const size_t eq = s.find(u'=');
            const size_t eq2 = s.find(u'=', eq + 1);
            const vb::String left = vb::Replace(s.substr(0, eq), u"\"", u"");
            const vb::String right = vb::Replace(s.substr(eq + 1, eq2 == vb::String::npos ? vb::String::npos : eq2 - eq - 1), u"\"", u"");
            return vb::Variant(shown(left) == shown(right));
        }
        if (textResult) return shown(s);
        return shown(my表达式判断或四则运算(s));
    } catch (const vb::Error&) {
        // A step that fails gives the text as far as the steps before it brought it.
        return shown(s);
    }
}

// Modes 1 to 3 choose round, square or curly brackets, and mode 4 uses the given symbols. Any
// other mode, or an empty symbol, gives Empty.
vb::Variant MyClassEvaluate::get_符号嵌套组合(const vb::String& text, int16_t mode, const vb::String& 左符号,
                                            const vb::String& 右符号) {
    // The runtime's own list: the routine never fails for want of the browser component.
    const vb::Ref<vb::List> list = vb::List::create();
    vb::String left, right;
    switch (mode) {
    case 1: left = u"("; right = u")"; break;
    case 2: left = u"["; right = u"]"; break;
    case 3: left = u"{"; right = u"}"; break;
    case 4: left = 左符号; right = 右符号; break;
    default: return {};
    }
    if (left.empty() || right.empty()) return {};
    return vb::valueOr(
        [&] {
            for (const vb::String& symbol : {left, right}) {
                int count = 0;
                // The search restarts at at+1, so overlapping occurrences of a longer symbol all
                // count. Each symbol stops at 200, so 500 "(" give 200 entries. Example:
                // "a(b)c(d)" in mode 1 gives 2, 6, then 4, 8.
                for (size_t at = text.find(symbol); at != vb::String::npos && count < 200; at = text.find(symbol, at + 1), ++count)
                    list->add(vb::Variant(int32_t(at + 1)));
            }
            // No occurrence gives an empty array rather than Empty.
            return vb::Variant(list->values());
        },
        vb::Variant());
}

}  // namespace qm
