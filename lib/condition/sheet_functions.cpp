// The worksheet-style functions of MyClass (get_解析单工作表函数: left, mid, text, date, round, …).
#include <array>
#include <cmath>
#include <vector>

#include "lib/condition/arith.h"
#include "lib/condition/evaluate_gate.h"
#include "lib/condition/host_access.h"
#include "lib/condition/my_class_condition.h"
#include "lib/condition/my_class_evaluate.h"
#include "lib/condition/my_regexp.h"
#include "platform/com.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/like.h"
#include "runtime/operators.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace evaluate {

// Whether a text holds one of the markers of a text function: "text", "date", "now" or a
// double quote, in any case.
bool hasTextFunctionMarker(vb::StringView text) {
    // Evaluates one worksheet-style call such as "left(abcdef,2)". It matches the name against a
    // fixed list, splits the arguments at commas and mostly computes the result locally, using a
    // host object made for each call for the rounding and even/odd functions. A call holding a
    // double quote, or one with an unlisted name, goes to the host whole, and only when
    // formulaPassesGate accepts it; otherwise the result is Empty. Arguments pass through
    // my表达式判断或四则运算 unless the call holds a text-function marker. hasTextFunctionMarker makes that
    // test here and in myEvaluate. Any error raised inside the call gives Empty through valueOr.
    return isMatchTrue(kj::IsMatchAnyParam(vb::Variant(text), vb::Variant(u"text,date,now,\""), 2, 3,
                                           u",", 2, 1, 0, false));
}

}  // namespace evaluate

namespace {

// The worksheet-style functions, in the order they are tried (alphabetical).
constexpr std::array<std::u16string_view, 33> kSheetFunctions = {
    u"abs",  u"and",   u"concat", u"date",  u"even",    u"find",    u"if",        u"instr",
    u"instrrev", u"int", u"iseven", u"isnumber", u"isodd", u"left", u"len", u"like",
    u"lower", u"mid",  u"mod",    u"not",   u"now",     u"odd",     u"or",        u"replace",
    u"rept", u"right", u"round",  u"roundup", u"rounddown", u"search", u"sum",    u"text",
    u"upper"};

// Raised by rept when the repeated text would not fit a cell.
[[noreturn]] void fail() { vb::raise(vb::err::InvalidProcedureCall); }

// A non-number raises TypeMismatch, which the enclosing resume or valueOr turns into an empty
// result.
double number(vb::StringView text) {
    if (auto n = evaluate::numberOf(text)) return *n;
    vb::raise(vb::err::TypeMismatch);
}

// 0, empty or not a number: 1.
int32_t startOf(vb::StringView text) {
    // Examples: "x" gives 1, "0" gives 1, "4" gives 4, "-2" gives -2. A value too large for a Long
    // also gives 1.
    const auto n = evaluate::numberOf(text);
    if (!n) return 1;
    const int32_t s = vb::valueOr([&] { return vb::CLng(vb::Variant(*n)); }, int32_t(1));
    return s == 0 ? 1 : s;
}

// A value taken as a truth value: Booleans, numbers and truth words; nullopt otherwise.
std::optional<bool> truthOf(const vb::Variant& v) {
    // "true" and "false" match in any case, and numeric text is true when non-zero. Other text
    // such as "x" gives nullopt, which callers treat as false or ignore.
    if (v.isBoolean()) return v.boolean();
    if (v.isString()) {
        if (vb::equalsIgnoreCase(v.str(), u"true")) return true;
        if (vb::equalsIgnoreCase(v.str(), u"false")) return false;
        if (auto n = evaluate::numberOf(v.str())) return *n != 0;
        return std::nullopt;
    }
    if (v.isNumber()) return vb::CDbl(v) != 0;
    return std::nullopt;
}

// When the host cannot be created the result is Empty, so the host-backed functions then fail and
// give Empty.
vb::Variant createdHost() {
    return vb::valueOr([] { return platform::createObject(u"Excel.Application"); }, vb::Variant());
}

}  // namespace

vb::Variant MyClassEvaluate::get_解析单工作表函数(vb::String& func) {
    // Its own host object, made at the start and released at the end of every call.
    const vb::Variant host = createdHost();
    const vb::String call = func;
    // An empty result gives Empty when the call looks like "name(...)", and otherwise the call
    // text itself. Example: "right(abc,-1)" gives Empty.
    auto resultRule = [&](const vb::String& t) -> vb::Variant {
        if (!t.empty()) return t;
        if (vb::Like(call, u"[a-zA-Z]*[a-zA-Z](*)")) return {};
        return call;
    };
    auto my = [&](const vb::String& text) {
        vb::String t = text;
        return my表达式判断或四则运算(t);
    };
    auto myText = [&](const vb::String& text) { return vb::TextOf(my(text)); };
    return vb::valueOr(
        [&]() -> vb::Variant {
            // A quoted call is never split; the host's answer is returned with its own type.
            if (call.find(u'"') != vb::String::npos) {
                if (!formulaPassesGate(call)) return {};
                return evaluate::hostEvaluate(host, call);
            }
            std::u16string_view name;
            for (auto n : kSheetFunctions) {
                // A name counts only when "(" follows it directly, so "instr" does not catch
                // "instrrev(" and "round" does not catch "roundup(".
                if (call.size() > n.size() && vb::StringView(call).substr(0, n.size()) == n && call[n.size()] == u'(') {
                    name = n;
                    break;
                }
            }
            // An unlisted name goes to the host, and its answer becomes text, so "max(1,2)" gives
            // "2".
            if (name.empty()) {
                if (!formulaPassesGate(call)) return {};
                return resultRule(vb::TextOf(evaluate::hostEvaluate(host, call)));
            }
            // Only the date is given, with no time of day.
            if (name == u"now") return vb::Format(vb::Variant(vb::Today()), u"yyyy-mm-dd");

            // Takes everything between the name's "(" and the final character, which is taken to
            // be ")".
            vb::String args = call.substr(name.size() + 1, call.size() - name.size() - 2);
            args = vb::Replace(vb::Replace(vb::Replace(args, u"--", u"+"), u"+-", u"-"), u"-+", u"-");
            std::vector<vb::String> items;
            // Splits at every comma with no regard for quotes or brackets. Empty arguments give
            // one empty item, so "sum()" has one item "".
            for (size_t from = 0;;) {
                const size_t comma = args.find(u',', from);
                items.push_back(args.substr(from, comma == vb::String::npos ? vb::String::npos : comma - from));
                if (comma == vb::String::npos) break;
                from = comma + 1;
            }
            // Under a marker, arguments stay as written. For example, "0.00" in text(3.14159,0.00)
            // stays a format rather than becoming 0.
            const bool raw = evaluate::hasTextFunctionMarker(call);
            std::array<vb::String, 3> a;
            for (size_t i = 0; i < 3; ++i)
                a[i] = i < items.size() ? (raw ? items[i] : myText(items[i])) : vb::String();

            if (name == u"abs") {
                vb::String t;
                // abs reads the whole argument text, so "abs(2-5)" evaluates "2-5" and gives the
                // text "3".
                vb::resume([&] { t = vb::CStr(vb::Variant(std::fabs(number(myText(args))))); });
                return resultRule(t);
            }
            if (name == u"and" || name == u"or") {
                const bool want = name == u"or";
                // and() is true and or() is false. The first item whose truth equals the wanted
                // value decides, and items that are not truth values are passed over.
                if (args.empty()) return vb::Variant(!want);
                for (const auto& item : items)
                    if (truthOf(my(item)) == std::optional<bool>(want)) return vb::Variant(want);
                return vb::Variant(!want);
            }
            if (name == u"concat") {
                vb::String out;
                // Items are joined as written, spaces included: "concat(a, b)" gives "a b".
                for (const auto& item : items) out += item;
                return out;
            }
            if (name == u"date") {
                vb::String t;
                vb::resume([&] {
                    // DateSerial rolls over out-of-range days, so date(2024,2,30) gives
                    // "2024-03-01"; a non-numeric part gives Empty.
                    t = vb::Format(vb::Variant(vb::DateSerial(vb::CInt(vb::Variant(number(a[0]))),
                                                             vb::CInt(vb::Variant(number(a[1]))),
                                                             vb::CInt(vb::Variant(number(a[2]))))),
                                   u"yyyy-mm-dd");
                });
                return resultRule(t);
            }
            if (name == u"even") return evaluate::hostWorksheet(host, u"even", {myText(args)});
            if (name == u"odd") return evaluate::hostWorksheet(host, u"odd", {myText(args)});
            if (name == u"iseven") return evaluate::hostWorksheet(host, u"IsEven", {myText(args)});
            if (name == u"isodd") return evaluate::hostWorksheet(host, u"IsOdd", {myText(args)});
            // The text to search is the second argument: find(c,abcabc,4) is
            // InStr(4,"abcabc","c"), giving 6. A negative start gives Empty.
            if (name == u"find") {
                const int32_t start = startOf(a[2]);
                if (start < 0) return {};
                return vb::InStr(start, a[1], a[0]);
            }
            if (name == u"if") {
                // A condition that is not a truth value counts as false: if(x,yes,no) gives "no".
                const bool yes = truthOf(my(a[0])).value_or(false);
                return my(yes ? a[1] : a[2]);
            }
            if (name == u"instr") return vb::InStr(a[0], a[1]);
            if (name == u"instrrev") return vb::InStrRev(a[0], a[1]);
            // floor rounds toward negative infinity: int(-2.5) gives -3.
            if (name == u"int") return std::floor(number(myText(args)));
            if (name == u"isnumber") return vb::Variant(evaluate::isNumericText(myText(args)));
            if (name == u"left") {
                vb::String t;
                vb::resume([&] {
                    // A numeric count is used as written, and any other count is evaluated first,
                    // as in left(abcdef,1+1). An empty result gives back the call text rather than
                    // Empty, as with left(abc,0).
                    const vb::String count = evaluate::isNumericText(a[1]) ? a[1] : myText(a[1]);
                    t = vb::Left(a[0], vb::CLng(vb::Variant(number(count))));
                });
                return t.empty() ? vb::Variant(call) : vb::Variant(t);
            }
            if (name == u"len") return vb::Len(a[0]);
            if (name == u"like") return vb::Variant(vb::Like(a[0], a[1]));
            if (name == u"lower") return vb::LCase(a[0]);
            if (name == u"upper") return vb::UCase(a[0]);
            if (name == u"mid") {
                vb::String t;
                vb::resume([&] {
                    // With two arguments mid takes the rest of the text. A start of 0 raises an
                    // error, leaving the result empty and so Empty.
                    const int32_t start = vb::CLng(vb::Variant(number(a[1])));
                    t = a[2].empty() ? vb::Mid(a[0], start) : vb::Mid(a[0], start, vb::CLng(vb::Variant(number(a[2]))));
                });
                return resultRule(t);
            }
            if (name == u"mod")
                return vb::Mod(vb::Variant(vb::CLng(vb::Variant(number(a[0])))), vb::Variant(vb::CLng(vb::Variant(number(a[1])))));
            if (name == u"not") {
                const vb::Variant v = my(args);
                if (v.isBoolean()) return vb::Variant(!v.boolean());
                const vb::String t = vb::TextOf(v);
                if (vb::equalsIgnoreCase(t, u"true")) return vb::Variant(false);
                if (vb::equalsIgnoreCase(t, u"false")) return vb::Variant(true);
                // A plain number is inverted bit by bit: not(5) gives -6.
                return vb::Not(vb::Variant(vb::CLng(vb::Variant(number(t)))));
            }
            if (name == u"replace") return vb::Replace(a[0], a[1], a[2]);
            if (name == u"rept") {
                vb::String t;
                vb::resume([&] {
                    // The count must fit an Integer. repeatFitsCell rejects rept(ab,16384), whose
                    // 32,768 characters exceed a cell, and the empty result becomes Empty.
                    const int16_t n = vb::CInt(vb::Variant(number(a[1])));
                    if (!evaluate::repeatFitsCell(a[0].size(), n)) fail();
                    for (int16_t i = 0; i < n; ++i) t += a[0];
                });
                return resultRule(t);
            }
            if (name == u"right") {
                vb::String t;
                vb::resume([&] { t = vb::Right(a[0], vb::CLng(vb::Variant(number(a[1])))); });
                return resultRule(t);
            }
            if (name == u"round") return evaluate::hostWorksheet(host, u"Round", {a[0], a[1]});
            if (name == u"roundup") return evaluate::hostWorksheet(host, u"RoundUp", {a[0], a[1]});
            if (name == u"rounddown") return evaluate::hostWorksheet(host, u"RoundDown", {a[0], a[1]});
            if (name == u"search") {
                const int32_t start = startOf(a[2]);
                // "?" becomes any one character and "*" becomes one or more. Positions are
                // 1-based: search(b?d,abcde) finds index 1 and adds start 1, giving 2.
                // search(c,abcabc,4) searches "abc", finds index 2 and gives 6. No match gives 0.
                const vb::String pattern = vb::Replace(vb::Replace(a[0], u"?", u"."), u"*", u".+");
                const vb::String text = start > 1 ? vb::Mid(a[1], start) : a[1];
                RegExp& engine = reg11();
                engine.setPattern(pattern);
                const auto found = engine.execute(text);
                const int32_t at = found.empty() ? 0 : found.front().firstIndex + start;
                return vb::CInt(vb::Variant(at));
            }
            if (name == u"sum") {
                double total = 0;
                bool any = false;
                // Non-numeric items are skipped, so sum(1,2,x,3) is 6; with no numeric item the
                // result is Empty.
                for (const auto& item : items)
                    if (auto n = evaluate::numberOf(item)) {
                        total += *n;
                        any = true;
                    }
                if (!any) return {};
                return total;
            }
            if (name == u"text") {
                vb::String t;
                // The second argument is the format; the "text" marker keeps it as written, so
                // "0.00" gives "3.14".
                vb::resume([&] { t = vb::Format(vb::Variant(a[0]), a[1]); });
                return resultRule(t);
            }
            return {};
        },
        vb::Variant());
}

}  // namespace qm
