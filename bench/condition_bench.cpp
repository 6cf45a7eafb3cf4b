// The matcher, the engine and the translation cache against plain baselines in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <regex>
#include <string>
#include <unordered_map>
#include <vector>

#include "lib/condition/my_class_condition.h"
#include "lib/condition/my_regexp.h"
#include "lib/condition/regexp.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace {

using vb::String;
using vb::Variant;

// ---- 1,000,000 texts against a comma list of 20 terms ----

const std::vector<String>& texts() {
    // Built once on first use and shared by both walks, so neither timing includes building it.
    // The folder number repeats every 977 texts; for example, i = 1000 gives "C:\Program
    // Files\Vendor23\App1000.EXE".
    static const std::vector<String> t = [] {
        std::vector<String> v;
        v.reserve(1'000'000);
        for (int i = 0; i < 1'000'000; ++i)
            v.push_back(vb::fromUtf8("C:\\Program Files\\Vendor" + std::to_string(i % 977) +
                                     "\\App" + std::to_string(i) + ".EXE"));
        return v;
    }();
    return t;
}

// After lowercasing, no text contains any of the first nineteen terms. Only the last text,
// "App999999.EXE", contains "app999999", so the plain loop below counts exactly one hit per pass.
const char16_t* kTerms =
    u"alpha,beta,gamma,delta,epsilon,zeta,eta,theta,iota,kappa,lambda,mu,nu,xi,omicron,pi,rho,"
    u"sigma,tau,app999999";

// Sends each text through the matcher with the same term list, passing the text's index as the
// last argument. Each result is reduced to 0 or 1 by isMatchTrue and summed.
void BM_MatcherKind2Walk(benchmark::State& state) {
    auto& mc = qm::myClassCondition();
    const auto& t = texts();
    const Variant cond(kTerms);
    for (auto _ : state) {
        int hits = 0;
        for (size_t i = 0; i < t.size(); ++i) {
            const Variant r = mc.is_True_文本与参数判断(Variant(t[i]), cond, 2, 3, u",", 2, 1,
                                                      int32_t(i));
            hits += qm::isMatchTrue(r);
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_MatcherKind2Walk)->Unit(benchmark::kMillisecond);

// The baseline splits and lowercases the terms once, outside the timed loop. Each pass lowercases
// every text and stops at the first term found, so a text counts at most once.
void BM_PlainLowerCaseFindLoop(benchmark::State& state) {
    const auto& t = texts();
    std::vector<String> terms;
    const vb::Array a = vb::Split(kTerms, u",");
    for (size_t k = 0; k < a.size(); ++k) terms.push_back(vb::LCase(a.getLinear(k).str()));
    for (auto _ : state) {
        int hits = 0;
        for (const String& s : t) {
            // Lowercasing the text as well as the terms makes the search ignore case, as the term
            // "app999999" needs against "App999999".
            const String w = vb::LCase(s);
            for (const String& term : terms)
                if (w.find(term) != String::npos) {
                    ++hits;
                    break;
                }
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_PlainLowerCaseFindLoop)->Unit(benchmark::kMillisecond);

// ---- Our engine against std::wregex on the same patterns ----

struct Case {
    const char* name;
    String pattern;
    String subject;
    bool global;
};

// The size is checked before each record is added, so the result passes 2000 characters by up to
// one record. A comma stays before the closing "]".
String reply() {
    String s = u"[";
    for (int i = 0; s.size() < 2000; ++i)
        s += u"{\"description\": \"\", \"devtoolsFrontendUrl\": \"/devtools/inspector.html\", \"id\": \"A" +
             vb::fromUtf8(std::to_string(i)) + u"\", \"title\": \"page " + vb::fromUtf8(std::to_string(i)) +
             u"\", \"type\": \"page\"},";
    return s + u"]";
}

// The five entries are indexed by DenseRange(0, 4) in both engine benchmarks, so adding a case
// means widening both ranges.
const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        {"five_digits", u"[0-9]{5}", u"C:\\Users\\user\\AppData\\Local\\Kingsoft\\WPS Office\\12.1.0.16120\\office6\\wps.exe", false},
        {"letter_digits_global", u"([a-z])([0-9]+)", u"a1b22c333d4444e5f66g777h8888i9j0k11l222", true},
        {"translated_keywords", vb::TextOf(qm::myRegExp().get_patt(u"汉字+数字{3}", 1, 1)),
         u"报关单编号查询结果：申报单位海关编码号码为一二三四五六七八九十甲乙丙丁戊己庚辛壬癸货物名称电子元件123", false},
        {"engine_mode_lookahead", u"^(?=.*chrome)(?=.*exe).*", u"c:\\program files\\google\\chrome\\application\\chrome.exe", false},
        {"lazy_reply", u"\"(id\": \".*?)\",.*?\"(title\": \".*?)\"", reply(), true},
    };
    return c;
}

// Pattern and Global are set once before the loop, so only execute is timed.
void BM_OurEngine(benchmark::State& state) {
    const Case& c = cases()[size_t(state.range(0))];
    state.SetLabel(c.name);
    auto re = qm::RegExp::create();
    re->setPattern(c.pattern);
    re->setGlobal(c.global);
    for (auto _ : state) benchmark::DoNotOptimize(re->execute(c.subject));
}
BENCHMARK(BM_OurEngine)->DenseRange(0, 4);

void BM_StdWregex(benchmark::State& state) {
    const Case& c = cases()[size_t(state.range(0))];
    state.SetLabel(c.name);
    // Each char16_t unit is widened on its own into a wchar_t, and the pattern is compiled once
    // outside the loop.
    const std::wstring p(c.pattern.begin(), c.pattern.end());
    const std::wstring s(c.subject.begin(), c.subject.end());
    const std::wregex re(p, std::regex::ECMAScript);
    for (auto _ : state) {
        size_t n = 0;
        // With Global, every match is counted through the iterator; otherwise n is 1 or 0 from a
        // single search.
        if (c.global) {
            for (std::wsregex_iterator it(s.begin(), s.end(), re), end; it != end; ++it) ++n;
        } else {
            std::wsmatch m;
            n = std::regex_search(s, m, re);
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_StdWregex)->DenseRange(0, 4);

// ---- Long texts without a match ----
// Each call must answer "no match" well within 100 ms at 100,000 characters. std::wregex
// answers the same rows too, at 5,000 characters only: it takes about a second there and
// grows with the square of the length.

struct NoMatchRow {
    const char* name;
    String pattern;
    char16_t fill;  // the subject is this code unit repeated, or JSON records without "title" (0)
    bool dashAtEnd = false;
    bool compareSplit = false;
};

const std::vector<NoMatchRow>& noMatchRows() {
    static const std::vector<NoMatchRow> r = {
        {"a.*?c", u"a.*?c", u'a'},
        {"a.*c", u"a.*c", u'a'},
        {"(\\d+)-(\\d+)", u"(\\d+)-(\\d+)", u'1'},
        {"\\w+@\\w+\\.com", u"\\w+@\\w+\\.com", u'a'},
        {"\\d+x", u"\\d+x", u'1'},
        {"records without title", u"\"(id\": \".*?)\",.*?\"(title\": \".*?)\"", 0},
        {"(\\d+)-(\\d+), dash at the end", u"(\\d+)-(\\d+)", u'1', true},
        {"comparison over a run of @", u"([^(),=<>]+?[=<>]{1,2}[^,()=<>]+)", u'@', false, true},
    };
    return r;
}

// With fill 0, records are appended until the text reaches n characters. None of them holds
// "title", so the second lazy group never finds its key. Otherwise the text is n copies of fill.
// For row 6 at 5,000 this gives 5,000 digits and a "-" with no digit after it. For row 7 it gives
// ">" followed by 5,000 "@": the "+?" class needs one character before the operator, and the lone
// ">" has none.
String noMatchSubject(const NoMatchRow& r, size_t n) {
    String s;
    if (r.fill == 0) {
        s = u"[";
        for (int i = 0; s.size() < n; ++i) {
            if (i) s.append(u", ");
            s.append(u"{\"id\": \"").append(vb::fromUtf8(std::to_string(i))).append(u"\", \"x\": 2, \"name\": \"n\"}");
        }
        s.append(u"]");
        return s;
    }
    if (r.compareSplit) s.append(u">");
    s.append(n, r.fill);
    if (r.dashAtEnd) s.append(u"-");
    return s;
}

// Arguments: row, length, call (0 Test, 1 Execute, 2 Execute with Global, 3 Replace,
// 4 Replace with Global).
void BM_RegExpNoMatch(benchmark::State& state) {
    // Arguments come in the order row, length, call, as ArgsProduct below lists them.
    const NoMatchRow& r = noMatchRows()[size_t(state.range(0))];
    const String subject = noMatchSubject(r, size_t(state.range(1)));
    const int call = int(state.range(2));
    static const char* const kCalls[] = {"Test", "Execute", "Execute Global", "Replace", "Replace Global"};
    state.SetLabel(std::string(r.name) + " " + kCalls[call]);
    auto re = qm::RegExp::create();
    re->setPattern(r.pattern);
    // Global is on only for calls 2 and 4; the others run with Global off.
    re->setGlobal(call == 2 || call == 4);
    for (auto _ : state) {
        if (call == 0) benchmark::DoNotOptimize(re->test(subject));
        else if (call <= 2) benchmark::DoNotOptimize(re->execute(subject));
        else benchmark::DoNotOptimize(re->replace(subject, u"<$1>"));
    }
}
// 8 rows × 2 lengths × 5 calls give 80 runs. The row range must stay equal to the size of
// noMatchRows().
BENCHMARK(BM_RegExpNoMatch)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {5'000, 100'000}, benchmark::CreateDenseRange(0, 4, 1)})
    ->Unit(benchmark::kMicrosecond);

void BM_StdWregexNoMatch(benchmark::State& state) {
    const NoMatchRow& r = noMatchRows()[size_t(state.range(0))];
    const String subject = noMatchSubject(r, size_t(state.range(1)));
    state.SetLabel(r.name);
    const std::wstring p(r.pattern.begin(), r.pattern.end());
    const std::wstring s(subject.begin(), subject.end());
    const std::wregex re(p, std::regex::ECMAScript);
    for (auto _ : state) {
        std::wsmatch m;
        benchmark::DoNotOptimize(std::regex_search(s, m, re));
    }
}
// The 8 rows run only at 5,000 characters, and only as a single search.
BENCHMARK(BM_StdWregexNoMatch)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {5'000}})
    ->Unit(benchmark::kMicrosecond);

// A call that ends on the runaway guard: a nested loop over 30 characters, then a text that
// holds the "b" and the digit every match needs, but not one right after the other.
void BM_RegExpRunawayGuard(benchmark::State& state) {
    auto re = qm::RegExp::create();
    // The nested "*" lets the 30 "a"s be split among the groups in very many ways. Each split is
    // tried before the match fails at "!".
    re->setPattern(u"(a*)*b\\d");
    const String subject = String(30, u'a') + u"b!1";
    for (auto _ : state) {
        // When the guard throws, the catch keeps the loop running, and the error number is
        // consumed so that path is not optimised away.
        try {
            benchmark::DoNotOptimize(re->test(subject));
        } catch (const vb::Error& e) {
            benchmark::DoNotOptimize(e.number());
        }
    }
}
BENCHMARK(BM_RegExpRunawayGuard)->Unit(benchmark::kMillisecond);

// ---- The translation cache ----

void BM_GetPattCached(benchmark::State& state) {
    auto& r = qm::myRegExp();
    const String p = u"字母{3}数字+";
    (void)r.get_patt(String(p), 1, 1);
    for (auto _ : state) {
        // The copy made each pass matches the copy in the map baseline, so both timings pay for it
        // alike.
        String q = p;
        benchmark::DoNotOptimize(r.get_patt(q, 1, 1));
    }
}
BENCHMARK(BM_GetPattCached);

void BM_UnorderedMapFind(benchmark::State& state) {
    std::unordered_map<String, String> m;
    // The 50 filler keys give the map some size. The looked-up key is inserted too, so it->second
    // never refers to end().
    for (int i = 0; i < 50; ++i) m.emplace(vb::fromUtf8("pattern" + std::to_string(i)), u"x");
    const String p = u"字母{3}数字+";
    m.emplace(p, u"[a-zA-Z]{3}[0-9]+");
    for (auto _ : state) {
        String q = p;
        auto it = m.find(q);
        // The found text is wrapped in a Variant, so the baseline also pays for building one.
        benchmark::DoNotOptimize(Variant(it->second));
    }
}
BENCHMARK(BM_UnorderedMapFind);

}  // namespace
