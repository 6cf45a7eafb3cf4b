// Timings of the browser driver: its exchanges against the same exchanges written raw over
// platform/loopback.h, and its session starts. Medians of repeated runs, printed as a table.
//
//   qm_webdriver_timing [rounds]      (default 200)
//
// Needs chromedriver and headless Chromium (the browser test world's). Not a test: nothing
// here decides pass or fail; the bars are printed beside the figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lib/webdriver/chrome_driver.h"
#include "lib/webdriver/testing/browser_world.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "platform/launcher.h"
#include "platform/loopback.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace {

using qm::webdriver::testing::call;
using Clock = std::chrono::steady_clock;
using vb::Variant;

// Wall time of one call of f in milliseconds, on the steady clock so a change of the system clock
// cannot skew it; if f throws, the exception passes through and no figure is returned.
double msOf(const std::function<void()>& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes the vector by value, so sorting leaves the caller's order alone. An empty vector gives 0,
// and an even count averages the two middle values: {4,1,3,2} sorts to {1,2,3,4} and gives (2+3)/2
// = 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Each round is timed on its own, so one slow round, such as a first warm-up, shifts the median by
// at most one place. Zero rounds give 0 through median's empty case.
double medianOf(int rounds, const std::function<void()>& f) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) times.push_back(msOf(f));
    return median(times);
}

// One HTTP exchange written by hand: the request in one write, the reply read by its
// Content-Length.
std::string rawExchange(platform::LoopbackConnection& c, const std::string& request) {
    c.write(request);
    std::string got;
    // npos means the headers have not all arrived yet, so the reply's full length is still
    // unknown.
    size_t want = std::string::npos;
    for (;;) {
        if (want == std::string::npos) {
            const size_t end = got.find("\r\n\r\n");
            if (end != std::string::npos) {
                size_t at = got.find("Content-Length:");
                if (at == std::string::npos) at = got.find("content-length:");
                // The 15 characters skipped are the header name with its colon, and stoul skips
                // the space after it. For example, a blank line found at 100 with "Content-Length:
                // 14" gives want = 100 + 4 + 14 = 118. The reply must carry one of the two
                // spellings searched.
                want = end + 4 + std::stoul(got.substr(at + 15));
            }
        }
        if (want != std::string::npos && got.size() >= want) return got;
        // If a read fails or waits 30 s, the partial reply is returned as it stands, with no
        // error.
        if (!c.readSome(got, 30000)) return got;
    }
}

// The script goes into the JSON string unescaped, so it must hold no double quote or backslash.
// Both scripts used below meet this: the long one quotes with single quotes.
std::string executeRequest(uint16_t port, const std::string& session, const std::string& script) {
    const std::string body = "{\"script\":\"" + script + "\",\"args\":[]}";
    return "POST /session/" + session + "/execute/sync HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// Only POST gets Content-Type and Content-Length, so GET and DELETE are the request line and Host
// alone. The body, empty by default, follows the blank line.
std::string request(const std::string& method, uint16_t port, const std::string& path, const std::string& body = "") {
    std::string r = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
    if (method == "POST")
        r += "Content-Type: application/json; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    return r + "\r\n" + body;
}

// The phases of an attached Start written by hand, each timed: chromedriver's launch until
// its /status says ready (asked every millisecond), and the new session on the browser at
// `debuggerPort`. Then the session is deleted and chromedriver shut down.
struct BareStart {
    // Both in milliseconds.
    double toReady = 0, session = 0;
};

BareStart bareAttachedStart(uint16_t debuggerPort) {
    BareStart out;
    const auto options = qm::webdriver::testing::testDriverOptions();
    // With no free port, this falls back to 0.
    const uint16_t port = platform::pickFreeLoopbackPort().value_or(0);
    platform::LaunchRequest launch;
    launch.program = options->chromedriverPath();
    launch.arguments = {u"--port=" + vb::fromUtf8(std::to_string(port))};
    launch.windowStyle = platform::kWindowHidden;
    platform::LoopbackConnection c;
    // The clock starts before the launch, so toReady includes the process start as well as
    // chromedriver's own set-up.
    const auto start = Clock::now();
    if (!platform::launch(launch).started) throw vb::Error(5, u"chromedriver did not start");
    for (;;) {
        // Gives up after 20 s with error 5, which main reports as a failure.
        if (std::chrono::duration<double>(Clock::now() - start).count() > 20) throw vb::Error(5, u"no /status");
        if (c.connect(port, 100)) {
            const std::string reply = rawExchange(c, request("GET", port, "/status"));
            // On ready, the open connection is kept and reused for the session request. A reply
            // without ready closes it, and the loop tries again after 1 ms.
            if (reply.find("\"ready\":true") != std::string::npos) break;
            c.close();
        }
        platform::sleep(1);
    }
    out.toReady = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const std::string capabilities =
        "{\"capabilities\":{\"alwaysMatch\":{\"browserName\":\"chrome\",\"pageLoadStrategy\":\"none\","
        "\"goog:chromeOptions\":{\"debuggerAddress\":\"127.0.0.1:" + std::to_string(debuggerPort) + "\"}}}}";
    std::string reply;
    out.session = msOf([&] { reply = rawExchange(c, request("POST", port, "/session", capabilities)); });
    // 13 is the length of "sessionId":" with its quotes. If there is no id, the DELETE is skipped,
    // but shutdown still follows.
    const size_t at = reply.find("\"sessionId\":\"");
    if (at != std::string::npos) {
        const std::string id = reply.substr(at + 13, reply.find('"', at + 13) - at - 13);
        rawExchange(c, request("DELETE", port, "/session/" + id));
    }
    rawExchange(c, request("GET", port, "/shutdown"));
    c.close();
    // Waits, polling every 10 ms for at most 3 s, until chromedriver's port stops accepting, so
    // that the next round starts with this instance gone.
    const auto gone = Clock::now();
    while (platform::loopbackPortAccepts(port, 100) && Clock::now() - gone < std::chrono::seconds(3)) platform::sleep(10);
    return out;
}

// Smallest to largest figure after sorting, e.g. "12.3-48.0 ms". An empty vector gives an empty
// string.
std::string rangeOf(std::vector<double> v) {
    if (v.empty()) return "";
    std::sort(v.begin(), v.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.1f-%.1f ms", v.front(), v.back());
    return text;
}

void row(const char* what, double ours, double baseline, const char* bar) {
    // A baseline of 0 marks a figure with nothing to compare. Its baseline and ratio columns are
    // printed blank, so no division by zero happens.
    if (baseline > 0)
        std::printf("%-44s %9.3f ms  %9.3f ms  %6.2fx   %s\n", what, ours, baseline, ours / baseline, bar);
    else
        std::printf("%-44s %9.3f ms  %12s  %7s   %s\n", what, ours, "", "", bar);
}

}  // namespace

int main(int argc, char** argv) {
    // A non-numeric argument makes atoi return 0, which is raised to 1. With no argument, 200
    // rounds run.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    // The build-time defaults apply only when the variable is unset, so the caller's environment
    // wins.
    if (!platform::getEnv(u"QM_CHROMEDRIVER")) platform::setEnv(u"QM_CHROMEDRIVER", vb::fromUtf8(QM_TIMING_CHROMEDRIVER));
    if (!platform::getEnv(u"QM_BROWSER_PROFILES")) platform::setEnv(u"QM_BROWSER_PROFILES", vb::fromUtf8(QM_TIMING_PROFILES));
    // Exits with 2 when the browser world is missing, apart from 1 for a failed measurement.
    if (const std::string missing = qm::webdriver::testing::browserMissing(); !missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        return 2;
    }
    try {
        // The bare loopback round trip: 100 bytes to an echo listener and back.
        platform::LoopbackListener listener;
        listener.listen();
        // Serves exactly one connection and echoes whatever arrives until a read fails. That
        // happens after client.close below, which lets the join return.
        std::thread echo([&] {
            platform::LoopbackConnection c;
            if (!listener.accept(c, 5000)) return;
            std::string buffer;
            while (c.readSome(buffer, 30000)) {
                c.write(buffer);
                buffer.clear();
            }
        });
        platform::LoopbackConnection client;
        client.connect(listener.port(), 2000);
        const std::string hundred(100, 'x');
        const double bare = medianOf(rounds, [&] {
            client.write(hundred);
            std::string back;
            // Reads until all 100 bytes are back, since the echo may return them in pieces.
            while (back.size() < hundred.size() && client.readSome(back, 5000)) {
            }
        });
        client.close();
        echo.join();

        // A launched session.
        Variant driver = qm::webdriver::testing::newTestDriver();
        const double launched = msOf([&] { call(driver, u"Start"); });
        const uint16_t port = qm::webdriver::driverServicePort(*driver.object());
        const std::string session = vb::toUtf8(qm::webdriver::driverSessionId(*driver.object()));
        // A second connection to the same chromedriver and session, so both sides run the same
        // script against the same browser.
        platform::LoopbackConnection raw;
        raw.connect(port, 2000);

        const std::string small = executeRequest(port, session, "return 1");
        // One untimed call on each side before the medians, so that first-use costs land in
        // neither.
        call(driver, u"ExecuteScript", {Variant(u"return 1")});
        rawExchange(raw, small);
        const double oursSmall = medianOf(rounds, [&] { call(driver, u"ExecuteScript", {Variant(u"return 1")}); });
        const double rawSmall = medianOf(rounds, [&] { rawExchange(raw, small); });

        // A tenth of the rounds, but at least 5: 200 gives 20 and 30 gives 5.
        const int bigRounds = std::max(5, rounds / 10);
        const std::string big = executeRequest(port, session, "return 'x'.repeat(1048576)");
        const double oursBig =
            medianOf(bigRounds, [&] { call(driver, u"ExecuteScript", {Variant(u"return 'x'.repeat(1048576)")}); });
        const double rawBig = medianOf(bigRounds, [&] { rawExchange(raw, big); });
        raw.close();

        // Attaching to a browser that has been up a second, chromedriver's start included;
        // and the first attach just after a browser's port opened.
        qm::webdriver::testing::HostBrowser host;
        if (!host.started()) throw vb::Error(5, vb::fromUtf8(host.failure()));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // A new driver for every attach. Only Start is timed, not making the driver or setting the
        // capability.
        const auto attach = [&] {
            Variant d = qm::webdriver::testing::newTestDriver();
            call(d, u"SetCapability", {Variant(u"debuggerAddress"), Variant(host.address())});
            const double ms = msOf([&] { call(d, u"Start"); });
            return ms;
        };
        std::vector<double> attaches, bareReady, bareSession;
        // The loop runs max(5, rounds/20) times, so 200 rounds give 10. Ours and the bare start
        // alternate within each round, so both meet the same browser state.
        for (int i = 0; i < std::max(5, rounds / 20); ++i) {
            attaches.push_back(attach());
            const BareStart bare = bareAttachedStart(host.port());
            bareReady.push_back(bare.toReady);
            bareSession.push_back(bare.session);
        }
        // The HostBrowser lives only inside the lambda, so the time covers both starting and
        // ending it.
        const double launchedHostMs = msOf([&] { qm::webdriver::testing::HostBrowser fresh; });
        qm::webdriver::testing::HostBrowser fresh;
        // Attaches at once to the browser just started, with no one-second wait.
        const double firstAttach = attach();

        std::printf("%-44s %12s  %12s  %7s   %s\n", "measure (medians)", "ours", "baseline", "ratio", "bar");
        row("loopback round trip, 100 bytes", bare, 0, "");
        row("ExecuteScript(\"return 1\") vs raw exchange", oursSmall, rawSmall, "<= 1.3x, <= 10 ms");
        row("ExecuteScript, 1 MB string vs raw exchange", oursBig, rawBig, "<= 2x");
        row("Start attached, browser up 1 s", median(attaches), 0, "< 50 ms");
        row("  bare: chromedriver launch to /status ready", median(bareReady), 0, rangeOf(bareReady).c_str());
        row("  bare: POST /session attached", median(bareSession), 0, rangeOf(bareSession).c_str());
        // This is the sum of the two medians, not the median of per-round sums.
        row("  bare: both", median(bareReady) + median(bareSession), 0, "chromedriver's own part of Start");
        std::printf("%-44s %s\n", "  ours: Start attached, range", rangeOf(attaches).c_str());
        row("Start attached, just after the port opened", firstAttach, 0, "(reported)");
        row("Start launched (chromedriver + browser)", launched, 0, "(reported)");
        row("host browser start and end", launchedHostMs, 0, "(reported)");
    } catch (const vb::Error& e) {
        std::fprintf(stderr, "failed: %s\n", vb::toUtf8(e.description()).c_str());
        return 1;
    }
    return 0;
}
