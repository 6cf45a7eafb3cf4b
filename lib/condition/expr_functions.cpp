// The condition evaluator's expression functions (len, find, and, or, if, …): get_解析单个函数.
#include <cmath>
#include <limits>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/condition/arith.h"
#include "lib/condition/host_access.h"
#include "lib/condition/my_class_evaluate.h"
#include "lib/files/my_class_files.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/like.h"
#include "runtime/operators.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

using evaluate::numberArg;

// Raises invalid procedure call; inside get_解析单个函数 it, like every other raise, ends as an Empty
// result.
[[noreturn]] void fail() { vb::raise(vb::err::InvalidProcedureCall); }

// Raises type mismatch for a text numberArg cannot read, so "abs(x)" fails rather than reading x
// as 0.
double number(vb::StringView text) {
    if (auto n = numberArg(text)) return *n;
    vb::raise(vb::err::TypeMismatch);
}

int32_t whole32(vb::StringView text) { return vb::CLng(vb::Variant(number(text))); }
int16_t whole16(vb::StringView text) { return vb::CInt(vb::Variant(number(text))); }

const vb::String& arg(const std::vector<vb::String>& a, size_t i) {
    if (i >= a.size()) fail();
    return a[i];
}

// Splits at every comma with no quoting or nesting: "a,,b" gives "a", "", "b", and text without a
// comma gives one item, so the result is never empty.
std::vector<vb::String> splitArgs(vb::StringView text) {
    std::vector<vb::String> out;
    size_t from = 0;
    for (;;) {
        const size_t comma = text.find(u',', from);
        out.emplace_back(text.substr(from, comma == vb::StringView::npos ? vb::StringView::npos : comma - from));
        if (comma == vb::StringView::npos) return out;
        from = comma + 1;
    }
}

vb::Variant textList(const std::vector<vb::String>& items) {
    std::vector<vb::Variant> values(items.begin(), items.end());
    return vb::Variant(vb::Array::vector(std::move(values)));
}

// How and, or and if judge an item's value: whether it equals True (-1) or False (0).
// A value that cannot be compared with a truth value gives `otherwise`.
bool equalsTruth(const vb::Variant& v, bool truth, bool otherwise) {
    const double want = truth ? -1.0 : 0.0;
    if (v.isEmpty()) return !truth;
    if (v.isBoolean()) return v.boolean() == truth;
    if (v.isNumber()) return vb::CDbl(v) == want;
    if (v.isString()) {
        if (auto n = evaluate::numberOf(v.str())) return *n == want;
        return otherwise;
    }
    return otherwise;
}

vb::Variant findIn(const std::vector<vb::String>& a) {
    // Three arguments: start, text, sought; any other count: text, sought.
    if (a.size() == 3) return vb::InStr(whole32(a[0]), a[1], a[2]);
    // Only the first two of two or four-plus arguments are used; fewer than two raise through arg.
    return vb::InStr(arg(a, 0), arg(a, 1));
}

}  // namespace

vb::Variant MyClassEvaluate::get_解析单个函数(vb::StringView func) {
    // A failure to attach the host is ignored here; the host functions then raise and give Empty.
    vb::resume([] { evaluate::ensureHost(); });
    // Any raise in the body, fail() and missing arguments included, gives the Empty Variant
    // instead of propagating.
    return vb::valueOr(
        [&]() -> vb::Variant {
            const size_t open = func.find(u'(');
            if (open == vb::StringView::npos || func.size() < open + 2) return evaluate::hostEvaluate(func);
            const vb::String name(func.substr(0, open));
            // The last character is dropped as the closing parenthesis without checking it:
            // "len(abc)" has open 3 and gives x = substr(4, 3) = "abc".
            const vb::String x(func.substr(open + 1, func.size() - open - 2));

            // The comma test covers the whole text, so any comma, even inside a nested call, takes
            // the multi-argument branch.
            if (func.find(u',') == vb::StringView::npos) {
                if (name == u"abs") return std::fabs(number(x));
                if (name == u"even") return evaluate::hostWorksheet(u"even", {x});
                // floor rounds down, so int(-2.5) gives -3.
                if (name == u"int") return std::floor(number(x));
                if (name == u"iseven") return evaluate::hostWorksheet(u"IsEven", {x});
                if (name == u"isnumber") return vb::Variant(evaluate::isNumericText(x));
                if (name == u"isodd") return evaluate::hostWorksheet(u"IsOdd", {x});
                if (name == u"len") return vb::Len(x);
                if (name == u"lower") return vb::LCase(x);
                // Bitwise complement of the 32-bit value: not(0) is -1, not(-1) is 0, not(5) is
                // -6.
                if (name == u"not") return vb::Variant(int32_t(~whole32(x)));
                if (name == u"now") return vb::Now();
                if (name == u"odd") return evaluate::hostWorksheet(u"odd", {x});
                // today returns formatted text, while now returns the date value.
                if (name == u"today") return vb::Format(vb::Variant(vb::Today()), u"yyyy-mm-dd");
                if (name == u"upper") return vb::UCase(x);
                return evaluate::hostEvaluate(func);
            }

            const std::vector<vb::String> a = splitArgs(x);
            // The first item equal to False, or one that cannot be compared with a truth value,
            // gives False and leaves the later items unevaluated.
            if (name == u"and") {
                for (const auto& item : a)
                    if (equalsTruth(get_解析单个判断式(vb::Variant(item), 2), false, true)) return vb::Variant(false);
                return vb::Variant(true);
            }
            // The first item equal to True, or an incomparable one, gives True at once; an item
            // such as 1 lets the walk go on.
            if (name == u"or") {
                for (const auto& item : a)
                    if (equalsTruth(get_解析单个判断式(vb::Variant(item), 2), true, true)) return vb::Variant(true);
                return vb::Variant(false);
            }
            if (name == u"if") {
                const bool no = equalsTruth(get_解析单个判断式(vb::Variant(a[0]), 2), false, true);
                // Branches are returned as raw text, not evaluated; with only two arguments a
                // false condition raises and gives Empty.
                return no ? vb::Variant(arg(a, 2)) : vb::Variant(arg(a, 1));
            }
            if (name == u"array") return textList(a);
            if (name == u"concat") {
                vb::String out;
                for (const auto& item : a) out += item;
                return out;
            }
            if (name == u"date")
                return vb::Format(vb::Variant(vb::DateSerial(whole16(arg(a, 0)), whole16(arg(a, 1)), whole16(arg(a, 2)))),
                                  u"yyyy-mm-dd");
            // The first argument must be a number; later non-numbers are skipped, so
            // division(12,x,4) gives 3, while a zero divisor or an infinite result raises.
            if (name == u"division") {
                double v = number(a[0]);
                for (size_t i = 1; i < a.size(); ++i) {
                    const auto d = numberArg(a[i]);
                    if (!d) continue;
                    if (*d == 0) fail();
                    v /= *d;
                }
                if (!std::isfinite(v)) fail();
                return v;
            }
            if (name == u"find" || name == u"instr") return findIn(a);
            if (name == u"instrrev") return vb::InStrRev(arg(a, 0), arg(a, 1));
            if (name == u"join") {
                // The part after the last comma is the separator and every earlier comma becomes
                // it: join(a,b,c,-) gives "a-b-c".
                const size_t last = x.rfind(u',');
                return vb::Replace(x.substr(0, last), u",", x.substr(last + 1));
            }
            if (name == u"left") return vb::Left(arg(a, 0), whole32(arg(a, 1)));
            if (name == u"like") return vb::Variant(vb::Like(arg(a, 0), arg(a, 1)));
            if (name == u"mid") {
                if (a.size() >= 3) return vb::Mid(a[0], whole32(a[1]), whole32(a[2]));
                return vb::Mid(a[0], whole32(arg(a, 1)));
            }
            if (name == u"minus") {
                const double first = number(a[0]);
                const double sum = vb::CDbl(myArray().mySum函数(textList(a), 1, 1));
                // With the sum counting every item, the first included, twice the first minus the
                // sum is the first minus the others: 10,3,2 gives 20 − 15 = 5.
                const double v = 2 * first - sum;
                if (!std::isfinite(v)) fail();
                return v;
            }
            if (name == u"mod") return vb::Mod(vb::Variant(number(arg(a, 0))), vb::Variant(number(arg(a, 1))));
            if (name == u"product") {
                const auto first = numberArg(a[0]);
                // A non-numeric first factor gives 0; later non-numeric factors are skipped.
                if (!first) return 0.0;
                double v = *first;
                for (size_t i = 1; i < a.size(); ++i)
                    if (auto f = numberArg(a[i])) v *= *f;
                if (!std::isfinite(v)) fail();
                return v;
            }
            if (name == u"replace") {
                const vb::String& text = arg(a, 0);
                // An empty search text returns the text unchanged, but the replacement argument
                // must still be present.
                if (arg(a, 1).empty()) {
                    (void)arg(a, 2);
                    return text;
                }
                return vb::Replace(text, a[1], arg(a, 2));
            }
            if (name == u"rept") {
                vb::Variant text(arg(a, 0));
                const int32_t n = whole32(arg(a, 1));
                // The size is checked before repeating, so an oversized repeat raises instead of
                // building the text.
                if (!evaluate::repeatFitsCell(a[0].size(), n)) fail();
                return myClassFiles().myRept(text, n, 1);
            }
            if (name == u"right") return vb::Right(arg(a, 0), whole32(arg(a, 1)));
            if (name == u"round") return evaluate::hostWorksheet(u"Round", {arg(a, 0), arg(a, 1)});
            if (name == u"rounddown") return evaluate::hostWorksheet(u"RoundDown", {arg(a, 0), arg(a, 1)});
            if (name == u"roundup") return evaluate::hostWorksheet(u"RoundUp", {arg(a, 0), arg(a, 1)});
            if (name == u"search") {
                if (a.size() >= 3) return evaluate::hostWorksheet(u"Search", {a[0], a[1], a[2]});
                return evaluate::hostWorksheet(u"Search", {arg(a, 0), arg(a, 1)});
            }
            if (name == u"sum") return myArray().mySum函数(textList(a), 1, 1);
            if (name == u"text") return vb::Format(vb::Variant(arg(a, 0)), arg(a, 1));
            // Other names with several arguments go to the host's Evaluate as the whole text.
            return evaluate::hostEvaluate(func);
        },
        vb::Variant());
}

}  // namespace qm
