// MyRegExp's operations over its engine, and the shared engines.
#include "lib/condition/my_regexp.h"

#include <optional>

#include "lib/array/my_array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm {

using vb::String;
using vb::Variant;

namespace {

// The shared engines behind reg11, reg12 and reg13. Each stays null until first requested and is
// created anew after a reset, so the Global and IgnoreCase set by an earlier user do not survive a
// reset.
RegExpRef gReg11, gReg12, gReg13;

// Creates the engine held by `r` when it is missing. The returned reference stays valid only until
// `r` is reset, which the MyRegExp destructor and resetForTests do.
RegExp& shared(RegExpRef& r) {
    if (!r) r = RegExp::create();
    return *r;
}

}  // namespace

RegExp& reg11() { return shared(gReg11); }
RegExp& reg12() { return shared(gReg12); }
RegExp& reg13() { return shared(gReg13); }

MyRegExp::~MyRegExp() {
    // The end of the instance releases two of the shared engines; reg13 stays to the end.
    gReg11.reset();
    gReg12.reset();
}

// The instance's own engine, separate from the three shared ones, so loading a pattern here leaves
// reg11 to reg13 untouched.
RegExp& MyRegExp::reg() {
    if (!reg_) reg_ = RegExp::create();
    return *reg_;
}

// `pattern` is taken by value because `bl` rewrites it in place through get_patt mode 2. Example:
// pattern "(a)(b)" over "abab" with Global1 gives {{"ab","a","b"},{"ab","a","b"}}; without Global1
// it gives only the first inner vector.
Variant MyRegExp::get_execute取值(const String& text, String pattern, bool Global1, bool IgnoreCase,
                                 const Variant& /*str_replace*/, const Variant& /*str_target*/,
                                 bool bl) {
    RegExp& re = reg();
    if (bl) get_patt(pattern, 2, 1);
    re.setGlobal(Global1);
    re.setIgnoreCase(IgnoreCase);
    re.setPattern(pattern);
    // A rejected or runaway pattern matches nothing.
    return vb::valueOr(
        [&]() -> Variant {
            // Testing first makes a text without a match give Empty rather than an empty vector.
            if (!re.test(text)) return Variant();
            std::vector<RegMatch> matches = re.execute(text);
            std::vector<Variant> out;
            out.reserve(matches.size());
            for (RegMatch& m : matches) {
                std::vector<Variant> item;
                item.reserve(m.subMatches.size() + 1);
                item.emplace_back(std::move(m.value));
                for (Variant& s : m.subMatches) item.push_back(std::move(s));
                out.emplace_back(vb::Array::vector(std::move(item)));
                // Keeps the result to the first match whatever execute returned.
                if (!Global1) break;
            }
            return vb::Array::vector(std::move(out));
        },
        Variant());
}

Variant MyRegExp::Replace_1(const Variant& str_arr, String pattern, const String& text1,
                           bool IgnoreCase, bool bl, int16_t 未替换返原值1未替换返空2) {
    RegExp& re = reg();
    if (bl) get_patt(pattern, 2, 1);
    // Global is forced on, so every occurrence within a value is replaced.
    re.setGlobal(true);
    re.setIgnoreCase(IgnoreCase);
    re.setPattern(pattern);
    auto one = [&](const Variant& value) -> Variant {
        // No text form, a rejected pattern: no replacement.
        const std::optional<Variant> replaced = vb::valueOr(
            [&]() -> std::optional<Variant> {
                const String s = vb::CStr(value);
                if (re.test(s)) return Variant(re.replace(s, text1));
                return std::nullopt;
            },
            std::optional<Variant>());
        if (replaced) return *replaced;
        return 未替换返原值1未替换返空2 == 1 ? value : Variant();
    };
    // One- and two-dimensional arrays are first reduced to a one-dimensional vector; anything
    // else, a scalar included, is treated as one value.
    const int16_t dims = myArray().arr_is_1维or2维(str_arr);
    if (dims == 1 || dims == 2) {
        std::vector<Variant> out;
        // What was built before a failure stays.
        vb::resume([&] {
            const Variant vec = myArray().get_取一维simple(Variant(str_arr), 1, 3, 1, 1);
            if (vec.isArray() && vec.array().dims() == 1) {
                const vb::Array& a = vec.array();
                // The walk starts at 0 whatever the lower bound is. Positions below lbound are
                // read as Empty and still go through `one`, so a vector from 1 with ubound 3 gives
                // four results, the first for Empty.
                for (int32_t k = 0; k <= a.ubound(); ++k) {
                    Variant value;
                    if (k >= a.lbound()) value = a.get(k);
                    out.push_back(one(value));
                }
            }
        });
        return vb::Array::vector(std::move(out));
    }
    return one(str_arr);
}

// Every call reloads all three shared engines, even though only one of them runs, so whatever
// another subsystem loaded into them is overwritten. Only reg11 is Global, so codes 2 and 3 yield
// at most the first match.
Variant MyRegExp::get_reg初始化(String pattern, const String& text, const String& 分隔符,
                                int16_t code, int16_t No) {
    get_patt(pattern, 2, 1);
    RegExp* engines[3] = {&reg11(), &reg12(), &reg13()};
    for (int k = 0; k < 3; ++k) {
        engines[k]->setGlobal(k == 0);
        engines[k]->setIgnoreCase(true);
        engines[k]->setPattern(pattern);
    }
    const Variant none = No == 1 ? Variant(String()) : Variant();
    if (No != 1 && No != 2) return Variant();
    if (code < 1 || code > 3 || text.empty()) return none;
    std::vector<RegMatch> matches;
    if (!vb::resume([&] { matches = engines[code - 1]->execute(text); })) return none;
    // A match's submatches are joined by the separator, and a match without submatches gives its
    // whole text. Example: pattern "(a)(b)" over "abab" with "," gives "a,b,a,b" under No 1, and
    // two elements "a,b" under No 2.
    auto valuesOf = [&](const RegMatch& m) {
        String joined;
        for (size_t j = 0; j < m.subMatches.size(); ++j) {
            if (j > 0) joined += 分隔符;
            joined += vb::TextOf(m.subMatches[j]);
        }
        return m.subMatches.empty() ? m.value : joined;
    };
    if (No == 1) {
        String out;
        for (size_t k = 0; k < matches.size(); ++k) {
            if (k > 0) out += 分隔符;
            out += valuesOf(matches[k]);
        }
        return Variant(out);
    }
    Variant out;
    // myPush starts from an Empty `out`, so when nothing matches the result stays Empty.
    for (const RegMatch& m : matches) myArray().myPush(out, Variant(valuesOf(m)), 1);
    return out;
}

// Releases all three shared engines, unlike the destructor, which keeps reg13.
void MyRegExp::resetForTests() {
    dict_patt_.clear();
    reg_.reset();
    gReg11.reset();
    gReg12.reset();
    gReg13.reset();
}

// A function-local static, built on the first call. Its destruction at process exit releases reg11
// and reg12.
MyRegExp& myRegExp() {
    static MyRegExp instance;
    return instance;
}

namespace kj {

Variant RegExpWithTab(String pattern, const String& text, String 分隔符, int16_t code, int16_t No) {
    // Only the exact text "tab" is mapped; every other separator passes through unchanged.
    if (分隔符 == u"tab") 分隔符 = u"\t";
    return myRegExp().get_reg初始化(std::move(pattern), text, 分隔符, code, No);
}

}  // namespace kj

}  // namespace qm
