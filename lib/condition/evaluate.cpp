// The condition-expression evaluator of MyClass: its escapes, comparisons and cached evaluation.
#include <array>

#include "lib/condition/arith.h"
#include "lib/condition/host_access.h"
#include "lib/condition/my_class_evaluate.h"
#include "lib/condition/regexp.h"
#include "lib/files/kj_text.h"
#include "lib/keyed/my_hash_table.h"
#include "runtime/convert.h"
#include "runtime/like.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// The escapes of a condition expression and their tokens, in the order of replacement
// both ways ("\<>" before "\>" and "\<").
constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 8> kEscapes = {{
    {u"\\,", u"|~1"},
    {u"\\(", u"|~2"},
    {u"\\)", u"|~3"},
    {u"\\=", u"|~4"},
    {u"\\<>", u"|~5"},
    {u"\\>", u"|~6"},
    {u"\\<", u"|~7"},
    {u"\\ ", u"|~8"},
}};

constexpr std::u16string_view kComparePattern = u"([^(),=<>]+?[=<>]{1,2}[^,()=<>]+)";
constexpr std::u16string_view kCallPattern = u"[a-zA-Z]+\\([^()]*([^a-zA-Z]+\\(.*\\))?[^()]*\\)";

// The three kinds of cache entry are kept apart by a prefix: a whole expression never
// comes back as a comparison's truth value, nor a call's text.
constexpr std::u16string_view kWholeKey = u"E|";
constexpr std::u16string_view kCompareKey = u"C|";
constexpr std::u16string_view kCallKey = u"F|";

vb::String withoutSpaces(vb::StringView s) {
    vb::String out;
    out.reserve(s.size());
    for (char16_t c : s)
        if (c != u' ') out.push_back(c);
    return out;
}

// A value placed into an expression: spaces go and case is lowered as the expression's
// own text, and every character that is syntax stands as its escape token, so that the
// value is one literal operand.
vb::String literal(vb::StringView value) {
    const vb::String v = vb::LCase(withoutSpaces(value));
    vb::String out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        switch (v[i]) {
        case u',': out += u"|~1"; break;
        case u'(': out += u"|~2"; break;
        case u')': out += u"|~3"; break;
        case u'=': out += u"|~4"; break;
        case u'<':
            if (i + 1 < v.size() && v[i + 1] == u'>') {
                out += u"|~5";
                ++i;
            } else {
                out += u"|~7";
            }
            break;
        case u'>': out += u"|~6"; break;
        default: out.push_back(v[i]);
        }
    }
    return out;
}

vb::String escaped(vb::StringView text) {
    vb::String s(text);
    if (!vb::Like(s, u"*\\[,()=>< ]*")) return s;
    for (auto [escape, token] : kEscapes)
        if (s.find(escape) != vb::String::npos) s = vb::Replace(s, escape, token);
    return s;
}

bool isCompareBoundary(char16_t c) {
    return c == u'(' || c == u')' || c == u',' || c == u'=' || c == u'<' || c == u'>';
}

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

vb::String key(std::u16string_view prefix, vb::StringView text) {
    vb::String k(prefix);
    k.append(text);
    return k;
}

}  // namespace

struct MyClassEvaluate::State {
    std::unique_ptr<MyHashTable> cache;
    RegExpRef comparePattern = RegExp::create();
    RegExpRef callPattern = RegExp::create();

    void setPatterns() {
        comparePattern->setPattern(kComparePattern);
        callPattern->setPattern(kCallPattern);
    }
    State() { setPatterns(); }
};

MyClassEvaluate::MyClassEvaluate() : state_(std::make_unique<State>()) {}
MyClassEvaluate::~MyClassEvaluate() = default;

MyHashTable& MyClassEvaluate::ht_c() {
    if (!state_->cache) {
        state_->cache = std::make_unique<MyHashTable>();
        state_->cache->Initialize();
    }
    return *state_->cache;
}

void MyClassEvaluate::resetForTests() { state_ = std::make_unique<State>(); }

vb::Variant MyClassEvaluate::code_预处理(vb::Variant& exp, int16_t mode) {
    const vb::String text = vb::TextOf(exp);
    if (!vb::Like(text, u"*\\[,()=>< ]*")) return {};
    const vb::String out = escaped(text);
    if (mode == 1) {
        exp = out;
        return {};
    }
    return mode == 2 ? vb::Variant(out) : vb::Variant();
}

vb::Variant MyClassEvaluate::code_恢复(vb::Variant& exp, int16_t mode) {
    vb::String text = vb::TextOf(exp);
    if (!vb::Like(text, u"*|~#*")) return {};
    for (auto [escape, token] : kEscapes) text = vb::Replace(text, token, escape.substr(1));
    if (mode == 1) {
        exp = text;
        return {};
    }
    return mode == 2 ? vb::Variant(text) : vb::Variant();
}

vb::Variant MyClassEvaluate::get_解析单个判断式(const vb::Variant& exp, int16_t mode) {
    vb::resume([] { evaluate::ensureHost(); });
    const vb::String text = vb::TextOf(exp);
    // "<>", ">=" and "<=" before their single characters, so that mode 1 names the sign
    // that mode 2 compares by.
    static constexpr std::array<std::u16string_view, 6> kSigns = {u"<>", u">=", u"<=", u"=", u">", u"<"};
    size_t at = vb::String::npos;
    std::u16string_view sign;
    for (auto s : kSigns) {
        at = text.find(s);
        if (at != vb::String::npos) {
            sign = s;
            break;
        }
    }
    if (mode == 1) return vb::Variant(vb::String(sign));
    if (mode != 2) return {};
    try {
        if (sign.empty()) {
            // What needs no host is read here, as the host would read it.
            if (vb::equalsIgnoreCase(text, u"true")) return vb::Variant(true);
            if (vb::equalsIgnoreCase(text, u"false")) return vb::Variant(false);
            if (auto n = evaluate::numberOf(text)) return vb::Variant(*n);
            return evaluate::hostEvaluate(text);
        }
        const vb::String left = text.substr(0, at);
        const vb::String right = text.substr(at + sign.size());
        int order;
        if (evaluate::isTruthWord(left) && evaluate::isTruthWord(right)) {
            order = vb::StrComp(vb::LCase(left), vb::LCase(right));
        } else if (evaluate::isNumericText(left)) {
            const double l = vb::CDbl(vb::Variant(left));
            const double r = vb::CDbl(vb::Variant(right));
            order = l < r ? -1 : l > r ? 1 : 0;
        } else {
            order = vb::StrComp(left, right);
        }
        if (sign == u"=") return vb::Variant(order == 0);
        if (sign == u"<>") return vb::Variant(order != 0);
        if (sign == u">=") return vb::Variant(order >= 0);
        if (sign == u"<=") return vb::Variant(order <= 0);
        if (sign == u">") return vb::Variant(order > 0);
        return vb::Variant(order < 0);
    } catch (const vb::Error&) {
        // A term that cannot be judged is reported in the debug output and judged Empty.
        kj::dp(vb::Variant(u"MyC.get_解析单个判断式 出错退出！"));
        return {};
    }
}

vb::Variant MyClassEvaluate::MyEvaluate_fast(vb::StringView expression, vb::StringView param1,
                                             vb::StringView param2, int32_t item) {
    vb::String work;
    try {
        // The expression's own text loses its spaces, is lower-cased and has its escapes
        // protected; the values go in as literals, both placeholders in one pass.
        vb::String prepared;
        size_t from = 0;
        for (size_t i = 0; i + 1 < expression.size(); ++i) {
            if (expression[i] != u'@' || (expression[i + 1] != u'@' && expression[i + 1] != u'#')) continue;
            prepared += escaped(vb::LCase(withoutSpaces(expression.substr(from, i - from))));
            prepared += literal(expression[i + 1] == u'@' ? param1 : param2);
            from = i + 2;
            ++i;
        }
        prepared += escaped(vb::LCase(withoutSpaces(expression.substr(from))));

        MyHashTable& cache = ht_c();
        // A new run starts with an empty cache, before the whole-text lookup, so that no
        // result of an earlier run (today(), now()) comes back.
        if (item < 1) {
            cache.Initialize();
            state_->setPatterns();
        }
        const vb::String wholeKey = key(kWholeKey, prepared);
        if (cache.Exists(vb::Variant(wholeKey))) return cache.Find(vb::Variant(wholeKey), 0, 1);

        work = prepared;
        vb::String previousCall;
        for (int pass = 0; pass < 20; ++pass) {
            bool held = false;
            bool changed = false;
            if (work.find_first_of(u"<>=") != vb::String::npos) {
                held = true;
                const auto found = state_->comparePattern->execute(work);
                if (!found.empty()) {
                    changed = true;
                    const vb::String m = found.front().value;
                    const vb::String k = key(kCompareKey, m);
                    bool truth;
                    if (item < 2 || !cache.Exists(vb::Variant(k))) {
                        const vb::Variant v = get_解析单个判断式(vb::Variant(m), 2);
                        truth = vb::valueOr([&] { return !v.isEmpty() && vb::CBool(v); }, false);
                        cache.Add(k, vb::Variant(truth), vb::Variant::missing(), 1, u"");
                    } else {
                        truth = vb::valueOr([&] { return vb::CBool(cache.Find(vb::Variant(k), 0, 1)); }, false);
                    }
                    work = evaluate::replaceUnits(work, m, truth ? u"True" : u"False",
                                                  [&](vb::StringView t, size_t at) {
                                                      const size_t end = at + m.size();
                                                      return (at == 0 || isCompareBoundary(t[at - 1])) &&
                                                             (end == t.size() || isCompareBoundary(t[end]));
                                                  });
                }
            }
            bool callHeld = false;
            for (size_t i = 0; i + 1 < work.size() && !callHeld; ++i)
                callHeld = isAsciiLetter(work[i]) && work[i + 1] == u'(';
            if (callHeld) {
                held = true;
                const auto found = state_->callPattern->execute(work);
                if (!found.empty()) {
                    changed = true;
                    const vb::String c = found.front().value;
                    const vb::String k = key(kCallKey, c);
                    vb::String text;
                    if (item < 2 || !cache.Exists(vb::Variant(k))) {
                        const vb::Variant r = get_解析单个函数(c);
                        // A result with no text form (a list) leaves the previous call's text.
                        text = r.isArray() ? previousCall : evaluate::textForm(r);
                        cache.Add(k, vb::Variant(text), vb::Variant::missing(), 1, u"");
                    } else {
                        text = vb::TextOf(cache.Find(vb::Variant(k), 0, 1));
                    }
                    previousCall = text;
                    work = evaluate::replaceUnits(work, c, text, [](vb::StringView t, size_t at) {
                        return at == 0 || !isAsciiLetter(t[at - 1]);
                    });
                }
            }
            // A pass in which neither pattern found anything leaves the text, the cache and
            // the previous call as they were, so every later pass would find nothing too.
            if (!held || !changed) break;
        }
        vb::Variant w(work);
        code_恢复(w, 1);
        work = w.str();
        cache.Add(wholeKey, vb::Variant(work), vb::Variant::missing(), 1, u"");
        return vb::Variant(work);
    } catch (const vb::Error&) {
        // A step that cannot go on (an engine running out of its budget, the cache full)
        // leaves the text as it stands.
        vb::Variant w(work);
        code_恢复(w, 1);
        return w;
    }
}

MyClassEvaluate& myClassEvaluate() {
    static MyClassEvaluate instance;
    return instance;
}

}  // namespace qm
