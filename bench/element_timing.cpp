// Timings of the element engine (MyHTMLBrowser::jQ_a等元素操作) on a real page: its read of a
// present element against the same count and read scripts sent straight through the
// driver's ExecuteScript in the same run, and its polling on an absent element (one
// unsuccessful round, and how many rounds a 0.3-s time-out gets). Medians and ranges of
// repeated runs, printed as a table.
//
//   qm_element_timing [rounds]      (default 100)
//
// Needs chromedriver, headless Chromium and the tests' local web server (QM_HTTP_FIXTURE)
// with the browser folder's pages (QM_TESTDATA): tools/element-bench.sh sets them up and
// runs this natively and under Wine. Not a test: nothing here decides pass or fail; the
// bar is printed beside the figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "assistant/browser/cd.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/page_test_support.h"
#include "assistant/browser/script_builders.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/object.h"
#include "runtime/ref.h"

namespace {

using qm::webdriver::testing::call;
using Clock = std::chrono::steady_clock;
using vb::Variant;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double msOf(const std::function<void()>& f) {
    const auto start = Clock::now();
    f();
    return msSince(start);
}

struct Spread {
    double median = 0, low = 0, high = 0;
    size_t n = 0;
};

Spread spreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.n = v.size();
    s.low = v.front();
    s.high = v.back();
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    return s;
}

Spread timed(int rounds, const std::function<void()>& f) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) times.push_back(msOf(f));
    return spreadOf(std::move(times));
}

// The driver as the engine sees it, passing every call on, and noting when one script (the
// count script of the absent element) is sent: the gaps between those moments are the
// engine's unsuccessful rounds as it runs them.
class WatchingDriver final : public vb::Object {
public:
    WatchingDriver(Variant inner, vb::String watched) : inner_(std::move(inner)), watched_(std::move(watched)) {}
    vb::String typeName() const override { return inner_.object()->typeName(); }
    Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        if (name == u"ExecuteScript" && !args.empty() && args[0].isString() && args[0].str() == watched_)
            moments.push_back(Clock::now());
        return vb::callByName(inner_, name, kind, args);
    }
    std::vector<Clock::time_point> moments;

private:
    Variant inner_;
    vb::String watched_;
};

void row(const char* what, const Spread& s, const std::string& bar = "") {
    std::printf("%-50s %9.3f  %9.3f .. %9.3f ms  %s\n", what, s.median, s.low, s.high, bar.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    if (!platform::getEnv(u"QM_CHROMEDRIVER")) platform::setEnv(u"QM_CHROMEDRIVER", vb::fromUtf8(QM_TIMING_CHROMEDRIVER));
    if (!platform::getEnv(u"QM_BROWSER_PROFILES")) platform::setEnv(u"QM_BROWSER_PROFILES", vb::fromUtf8(QM_TIMING_PROFILES));
    int status = 0;
    try {
        qm::testing::PageWorld world;
        if (!world.failure().empty()) {
            std::fprintf(stderr, "%s\n", world.failure().c_str());
            return 2;
        }
        world.open(u"top.html?f=form.html");
        qm::MyHTMLBrowser& html = qm::myHTMLBrowser();

        // An engine call as the wrappers make it: no contains list, no traversals, the first
        // match, in the visible iframe, jQuery, untraced.
        auto engine = [&](vb::StringView selector, int16_t No, float second) {
            vb::String s(selector), text;
            int16_t index = 0, No4 = 1;
            return html.jQ_a等元素操作(s, qm::kNoContains, index, No, 1, qm::kNoCo, qm::kNoCo2, u"", text, second,
                                         u"", 0, false, No4);
        };

        // The engine's own count and read scripts for "#addr", built as it builds them.
        const vb::String locate = qm::BuildLocatorScript(3, u"#addr", 1);
        const vb::String counter = locate + u" ; return ele.length ";
        vb::String none;
        const vb::String snippet = qm::BuildElementScript(none, u"", u"", 9, 1, 0, 2, 1);
        const vb::String reader = locate + u".eq(0)" + u"; " + snippet + u"              " + u"  return str ; ";
        const Variant& driver = world.driver();
        auto direct = [&](const vb::String& script) { return call(driver, u"ExecuteScript", {Variant(script)}); };

        if (engine(u"#addr", 2, 0.3f) != Variant(u"old address") || direct(counter) != Variant(int32_t(1)) ||
            direct(reader) != Variant(u"old address")) {
            std::fprintf(stderr, "the page does not read as expected: engine %s, count %s, read %s\n",
                         vb::toUtf8(vb::TryCStr(engine(u"#addr", 2, 0.3f)).value_or(u"?")).c_str(),
                         vb::toUtf8(vb::TryCStr(direct(counter)).value_or(u"?")).c_str(),
                         vb::toUtf8(vb::TryCStr(direct(reader)).value_or(u"?")).c_str());
            return 1;
        }

        // Alternated, so that a slow patch of the machine falls on both sides alike.
        // The replica sends the engine's whole traffic by hand: its jQuery probe, its sleep,
        // then the two scripts; what the engine costs beyond it is its own work.
        std::vector<double> engineTimes, directTimes, replicaTimes;
        for (int i = 0; i < rounds; ++i) {
            engineTimes.push_back(msOf([&] { engine(u"#addr", 2, 0.3f); }));
            directTimes.push_back(msOf([&] {
                direct(counter);
                direct(reader);
            }));
            replicaTimes.push_back(msOf([&] {
                call(driver, u"SwitchToParentFrame");
                direct(u" return typeof jQuery");
                platform::waitClock().sleep(10);
                direct(counter);
                direct(reader);
            }));
        }
        const Spread engineRead = spreadOf(engineTimes), directRead = spreadOf(directTimes),
                     replica = spreadOf(replicaTimes);
        const Spread probe = timed(rounds, [&] {
            call(driver, u"SwitchToParentFrame");
            direct(u" return typeof jQuery");
        });
        const Spread sleep10 = timed(rounds, [] { platform::waitClock().sleep(10); });

        // An absent element: the engine polls until its time-out.
        const vb::String absentCounter = qm::BuildLocatorScript(3, u"#absent", 1) + u" ; return ele.length ";
        auto watching = vb::makeRef<WatchingDriver>(driver, absentCounter);
        std::vector<double> gaps, roundCounts, calls;
        qm::cd() = Variant(watching);
        const int absentCalls = std::max(5, rounds / 10);
        for (int i = 0; i < absentCalls; ++i) {
            watching->moments.clear();
            calls.push_back(msOf([&] { engine(u"#absent", 2, 0.3f); }));
            roundCounts.push_back(double(watching->moments.size()));
            for (size_t k = 1; k < watching->moments.size(); ++k)
                gaps.push_back(std::chrono::duration<double, std::milli>(watching->moments[k] - watching->moments[k - 1])
                                   .count());
        }
        qm::cd() = driver;
        const Spread gap = spreadOf(gaps), count = spreadOf(roundCounts), whole = spreadOf(calls);

        const double bar = 1.2 * directRead.median + 10;
        char barText[96];
        std::snprintf(barText, sizeof barText, "bar <= %.3f ms (1.2 x direct + 10): %s, ratio %.2fx", bar,
                      engineRead.median <= bar ? "met" : "NOT met",
                      directRead.median > 0 ? engineRead.median / directRead.median : 0.0);
        std::printf("%-50s %9s  %22s     (%d runs each)\n", "measure", "median", "range", rounds);
        row("engine read of a present element (action 2)", engineRead, barText);
        row("the same count + read scripts, ExecuteScript", directRead);
        row("  the engine's jQuery probe (2 driver calls)", probe);
        row("  the engine's 10-ms sleep as slept", sleep10);
        std::snprintf(barText, sizeof barText, "engine / replica %.2fx",
                      replica.median > 0 ? engineRead.median / replica.median : 0.0);
        row("probe + 10-ms sleep + the same scripts, by hand", replica, barText);
        row("unsuccessful round (3 driver calls + 10 ms)", gap, "(reported; gaps between count scripts)");
        std::printf("%-50s %9.1f  %9.0f .. %9.0f     (%zu calls, no bar)\n", "rounds in a 0.3-s time-out", count.median,
                    count.low, count.high, count.n);
        row("whole call on the absent element, 0.3 s", whole);
    } catch (const vb::Error& e) {
        std::fprintf(stderr, "failed: %s\n", vb::toUtf8(e.description()).c_str());
        status = 1;
    }
    return status;
}
