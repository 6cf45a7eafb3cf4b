/*
 * Drives DownloadInChunks against a local web server fixture that serves objects put on it, logs
 * every request per host and can be steered per host by a JSON control string. Each case takes a
 * fresh host, so that host's log holds only that case's HEAD and ranged GETs. A fake wait clock
 * takes the pauses, scripted dialogs record prompts instead of blocking, and a fake window
 * collects the progress captions. Success cases compare the target byte for byte. Failure cases
 * check that the old target is unchanged, that no "~$" part file is left and that one error prompt
 * was recorded.
 */
#include "assistant/setup/download_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "assistant/common/testing/fake_window.h"
#include "lib/net/testing/http_fixture.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/testing/test_folder.h"

namespace qm::kj {
namespace {

using net::testing::HttpFixture;

// Bytes that differ at every offset a range could be misplaced by.
std::string objectBytes(size_t size, unsigned seed = 1) {
    // The string is built zero-filled at full size so each byte can be set by index; for size 0
    // the loop never runs and the result is empty.
    std::string out(size, '\0');
    // The seed goes into the starting state so objects of different seeds differ; callers pass the
    // size or a small number.
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        // Each step multiplies and adds with unsigned wraparound, and only the top byte is kept,
        // so a range written at the wrong offset changes the file's content.
        x = x * 1664525u + 1013904223u;
        out[i] = char(x >> 24);
    }
    return out;
}

class Downloader : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the server every case would fail on connecting rather than on the code under
        // test, so the whole fixture skips instead.
        if (!fixture.available()) GTEST_SKIP() << "no local web server (QM_HTTP_FIXTURE)";
        // Reset first so prompts from an earlier test are not counted, then scripted so the code
        // records prompts instead of waiting for a user.
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
    }
    // Reset again so scripted prompts do not carry into the next test.
    void TearDown() override { platform::resetDialogs(); }

    // A host of its own for each case.
    vb::String newHost() const { return u"tavrel.obs." + HttpFixture::uniqueDomain(); }
    // Returns one entry per GET, in logged order. A GET without a Range header shows as "(none)",
    // so a whole-object request still shows in the comparison. HEAD requests are left out.
    std::vector<vb::String> rangesAsked(const vb::String& host) const {
        std::vector<vb::String> out;
        for (const auto& r : fixture.requests(host))
            if (r.method == u"GET") out.push_back(r.header(u"Range").value_or(u"(none)"));
        return out;
    }
    // Part files are told apart by their "~$" prefix; any such entry left in the folder after a
    // download, good or failed, fails the check.
    bool noPartLeft() const {
        for (const auto& e : platform::listFolder(folder.path()))
            if (e.name.starts_with(u"~$")) return false;
        return true;
    }

    HttpFixture fixture;
    // Members are built in declaration order and clockScope holds clock by reference, so clock
    // must stay above it; the scope puts the fake clock in place for the whole test.
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock clockScope{clock};
    platform::TestFolder folder;
};

TEST_F(Downloader, ObjectsArriveByteForByteInRangesOfThreeMegabytes) {
    struct Case {
        size_t size;
        std::vector<vb::String> ranges;
        std::vector<vb::String> labels;
    };
    // Ranges are fixed windows of 3145728 bytes, and the last is asked in full even past the end:
    // 3145729 bytes take two, the second "bytes=3145728-6291455" for a single byte, and 7340037
    // take three. Size 0 sends no GET. Each progress caption is the byte count already received,
    // given before its range, and the completion caption ends the list.
    const Case cases[] = {
        {0, {}, {u"下载完成！"}},
        {3145727, {u"bytes=0-3145727"}, {u"0.00 B", u"下载完成！"}},
        {3145728, {u"bytes=0-3145727"}, {u"0.00 B", u"下载完成！"}},
        {3145729, {u"bytes=0-3145727", u"bytes=3145728-6291455"}, {u"0.00 B", u"3.00 MB", u"下载完成！"}},
        {7340037,
         {u"bytes=0-3145727", u"bytes=3145728-6291455", u"bytes=6291456-9437183"},
         {u"0.00 B", u"3.00 MB", u"6.00 MB", u"下载完成！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        testing::ScopedFakeWindow window;
        const vb::String host = newHost();
        // Seeding with the size makes each case's object differ from the others.
        const std::string bytes = objectBytes(c.size, unsigned(c.size));
        fixture.putObject(host, u"pkg.zip", bytes);
        vb::String target = folder / u"pkg.zip";
        // A file already at the target shows that the download replaces it rather than appending
        // to it or leaving it.
        platform::writeFile(target, "an older file");
        // Fourth argument true makes the outcome prompt appear, checked at the end; fifth argument
        // 2 rather than the 1 used in the pacing test.
        EXPECT_EQ(DownloadInChunks(u"https://" + host + u"/pkg.zip", target, u"", true, 2), vb::Variant(true));
        EXPECT_TRUE(platform::readFile(target) == bytes);
        EXPECT_EQ(rangesAsked(host), c.ranges);
        // The length is asked with HEAD before any range goes out.
        EXPECT_EQ(fixture.requests(host).front().method, u"HEAD");
        // The ranges share one connection.
        std::vector<vb::String> ports;
        for (const auto& r : fixture.requests(host))
            if (r.method == u"GET") ports.push_back(r.clientPort);
        // Every GET came from the same client port as the first.
        for (const auto& p : ports) EXPECT_EQ(p, ports.front());
        EXPECT_EQ(window.label().captions, c.labels);
        EXPECT_TRUE(noPartLeft());
        const auto shown = platform::shownDialogs();
        // ASSERT stops the case before back() could be called on an empty list.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().prompt, u"下载完成！文件已保存到：" + target);
    }
}

TEST_F(Downloader, TheTargetIsAFullPathOrAFolderAndAName) {
    const vb::String host = newHost();
    fixture.putObject(host, u"program/b.zip", "bee");
    const vb::String url = u"https://" + host + u"/program/b.zip";
    vb::String folderVar = folder.path();
    // Folder-plus-name form: folderVar is passed as a variable and comes back with a trailing
    // backslash.
    EXPECT_EQ(DownloadInChunks(url, folderVar, u"b.zip"), vb::Variant(true));
    EXPECT_EQ(folderVar, folder.path() + u"\\");  // the caller's folder gets its backslash
    EXPECT_EQ(platform::readFile(folder / u"b.zip"), "bee");
    vb::String full = folder / u"c.zip";
    // Full-path form: with no name, the given path comes back unchanged.
    EXPECT_EQ(DownloadInChunks(url, full), vb::Variant(true));
    EXPECT_EQ(full, folder / u"c.zip");
    EXPECT_EQ(platform::readFile(full), "bee");
    // Without the window (oUF Nothing) the download goes on without its progress.
    EXPECT_TRUE(oUF().isNothing());
    // Fourth argument false: no prompt at all, not even for success, as the next line checks.
    EXPECT_EQ(DownloadInChunks(url, folder / u"d.zip", u"", false, 1), vb::Variant(true));
    EXPECT_TRUE(platform::shownDialogs().empty());
}

TEST_F(Downloader, PacingOneHandsTheWindowItsMessagesBetweenRanges) {
    const vb::String host = newHost();
    fixture.putObject(host, u"p.bin", objectBytes(3145729));
    // Elapsed time comes from the fake clock, so the bounds below measure the pauses asked for,
    // not real time.
    const uint64_t before = clock.elapsedMs();
    EXPECT_EQ(DownloadInChunks(u"https://" + host + u"/p.bin", folder / u"p.bin", u"", false, 1), vb::Variant(true));
    // Two ranges: a pause after each progress and one before the second request, about
    // 100 ms each.
    EXPECT_GE(clock.pumps(), 6u);
    // Three pauses of 100 to 150 ms give the band 300 to 450 ms; a pause skipped or one too many
    // falls outside it.
    EXPECT_GE(clock.elapsedMs() - before, 3 * 100u);
    EXPECT_LE(clock.elapsedMs() - before, 3 * 150u);
}

TEST_F(Downloader, LengthsComeFromHeadOrTheFirstContentRangeOrTheWholeReply) {
    struct Case {
        const char* name;
        const char* control;
    };
    // Each control moves the length to a later source. No length in HEAD, or HEAD refused with
    // 405, leaves the first Content-Range. A server ignoring Range sends all 7000000 bytes in one
    // reply, with or without Content-Length, and that reply must be taken as the whole object.
    const Case cases[] = {
        {"HEAD without a length, then a good Content-Range", "{\"head_no_length\": true}"},
        {"HEAD refused, then a good Content-Range", "{\"head_status\": 405}"},
        {"a server ignoring ranges from the start sends the whole object", "{\"ignore_range\": true}"},
        {"the whole object without a length", "{\"ignore_range\": true, \"no_content_length\": true}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vb::String host = newHost();
        // 7000000 bytes span three ranges when ranges are honoured.
        const std::string bytes = objectBytes(7000000, 7);
        fixture.putObject(host, u"o.bin", bytes);
        fixture.setControl(host, c.control);
        vb::String target = folder / u"o.bin";
        EXPECT_EQ(DownloadInChunks(u"https://" + host + u"/o.bin", target), vb::Variant(true));
        EXPECT_TRUE(platform::readFile(target) == bytes);
        EXPECT_TRUE(noPartLeft());
    }
}

// A redirect whose own body never ends costs a little of it, and the download goes on at the
// address it names.
TEST_F(Downloader, ARedirectWithAnEndlessBodyIsFollowed) {
    struct Case {
        const char* name;
        const char* stream;
    };
    const Case cases[] = {
        {"announced", "{\"status\": 302, \"location\": \"/o.bin\", \"length\": 1099511627776}"},
        {"not announced", "{\"status\": 302, \"location\": \"/o.bin\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vb::String host = newHost();
        const std::string bytes = objectBytes(4000000, 3);
        fixture.putObject(host, u"o.bin", bytes);
        // The redirect is served at /moved.bin and names /o.bin on the same host.
        fixture.setControl(host, std::string("{\"stream\": {\"/moved.bin\": ") + c.stream + "}}");
        vb::String target = folder / u"o.bin";
        // Real time, not the fake clock: an endless body read to its end would run far past 20 s.
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(DownloadInChunks(u"https://" + host + u"/moved.bin", target), vb::Variant(true));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
        EXPECT_TRUE(platform::readFile(target) == bytes);
        // 4000000 bytes make two ranges, and the redirect is met by each range request, so two
        // stream ends are waited for.
        const auto ends = fixture.streamEnds(host, 2);  // one for each range
        ASSERT_EQ(ends.size(), 2u);
        // Each redirect body must have been cut by the client after less than 4 MiB (4 << 20
        // bytes) went out.
        for (const auto& end : ends) {
            EXPECT_TRUE(end.cut);
            EXPECT_LT(end.sent, 4u << 20);
        }
    }
}

TEST_F(Downloader, AFailureKeepsTheTargetAsItWasAndSaysWhy) {
    struct Case {
        const char* name;
        const char* control;  // nullptr: no object at all
        bool missingFolder = false;
        size_t gets;          // range requests made
    };
    // The GET count places each failure: 0 when it shows before any range (a length over the
    // limit, a missing folder), 1 when the first reply already gives it away, 2 when the fault
    // lies in the second range.
    const Case cases[] = {
        {"ranges ignored in mid-chain", "{\"ignore_range_after\": 1}", false, 2},
        {"Content-Range shifted", "{\"shift_content_range\": 1}", false, 1},
        {"a body cut short", "{\"short_body\": 1000}", false, 1},
        {"the connection dropped in the second range", "{\"drop_after_ranges\": 1}", false, 2},
        {"HEAD and GET find nothing", nullptr, false, 1},
        {"a server error", "{\"status\": 500}", false, 1},
        {"HEAD's length differs from Content-Range's", "{\"head_length\": 7000001}", false, 1},
        {"a length above the limit", "{\"head_length\": 2145386497}", false, 0},
        {"the target's folder is missing", "{}", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset per case because each case must record exactly one prompt.
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        testing::ScopedFakeWindow window;
        const vb::String host = newHost();
        if (c.control) {
            fixture.putObject(host, u"o.bin", objectBytes(7000000, 3));
            fixture.setControl(host, c.control);
        } else {
            // Only the host's folder exists, so HEAD and GET both find nothing.
            fixture.hostFolder(host);
        }
        // In the missing-folder case the target lies in a subfolder that does not exist, while the
        // kept file stays at folder/o.bin; either way that file must come out unchanged.
        vb::String target = c.missingFolder ? folder / u"missing\\o.bin" : folder / u"o.bin";
        platform::writeFile(folder / u"o.bin", "the old file, kept");
        EXPECT_EQ(DownloadInChunks(u"https://" + host + u"/o.bin", target, u"", true, 2), vb::Variant(false));
        EXPECT_EQ(platform::readFile(folder / u"o.bin"), "the old file, kept");
        EXPECT_TRUE(noPartLeft());
        EXPECT_EQ(rangesAsked(host).size(), c.gets);
        const auto shown = platform::shownDialogs();
        ASSERT_EQ(shown.size(), 1u);
        // Only the prefix is fixed; the reason differs by case and is printed if the check fails.
        EXPECT_TRUE(shown[0].prompt.starts_with(u"下载出错: ")) << vb::toUtf8(shown[0].prompt);
        // No caption may claim completion when the download failed.
        for (const auto& caption : window.label().captions) EXPECT_NE(caption, u"下载完成！");
    }
}

// The size bound holds whether the server announces the length or not: a body without one
// is counted as it comes and stopped past the bound, with the outcome an announced length
// over it gives. The test lowers the bound rather than stream two gigabytes.
TEST_F(Downloader, AnObjectOverTheBoundFailsAnnouncedOrNot) {
    struct Bound {
        // The bound is lowered for the whole test and set to 0 when bound leaves scope, also when
        // an ASSERT returns early.
        Bound() { net::setMaxBodyBytesForTests(5000000); }
        ~Bound() { net::setMaxBodyBytesForTests(0); }
    } bound;
    struct Case {
        const char* name;
        const char* control;
        size_t gets;
    };
    // Where the length is learned decides how many GETs go out: a HEAD length over the bound stops
    // before any, the first Content-Range or the whole reply after one. Without any length the
    // body is counted as it comes and stopped once it passes 5000000 bytes.
    const Case cases[] = {
        {"HEAD announces the length", "{}", 0},
        {"the first Content-Range announces it", "{\"head_no_length\": true}", 1},
        {"the whole object with its length", "{\"head_no_length\": true, \"ignore_range\": true}", 1},
        {"the whole object without a length",
         "{\"head_no_length\": true, \"ignore_range\": true, \"no_content_length\": true}", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        const vb::String host = newHost();
        fixture.putObject(host, u"o.bin", objectBytes(7000000, 5));
        fixture.setControl(host, c.control);
        platform::writeFile(folder / u"o.bin", "the old file, kept");
        vb::String target = folder / u"o.bin";
        EXPECT_EQ(DownloadInChunks(u"https://" + host + u"/o.bin", target, u"", true, 2), vb::Variant(false));
        EXPECT_TRUE(platform::readFile(folder / u"o.bin") == "the old file, kept");
        EXPECT_TRUE(noPartLeft());
        EXPECT_EQ(rangesAsked(host).size(), c.gets);
        const auto shown = platform::shownDialogs();
        ASSERT_EQ(shown.size(), 1u);
        // The prompt names the bound in force, so the lowered value appears in it.
        EXPECT_EQ(shown[0].prompt, u"下载出错: 文件超过 5000000 字节，无法分段下载");
    }
    // At the bound itself the object arrives.
    net::setMaxBodyBytesForTests(7000000);
    const vb::String host = newHost();
    fixture.putObject(host, u"o.bin", objectBytes(7000000, 6));
    fixture.setControl(host, "{\"head_no_length\": true, \"ignore_range\": true, \"no_content_length\": true}");
    vb::String target = folder / u"o.bin";
    EXPECT_EQ(DownloadInChunks(u"https://" + host + u"/o.bin", target), vb::Variant(true));
    EXPECT_TRUE(platform::readFile(target) == objectBytes(7000000, 6));
}

TEST_F(Downloader, ASecondDownloadDuringTheFirstIsRefusedAndTouchesNothing) {
    testing::ScopedFakeWindow window;
    const vb::String host = newHost();
    // 3145729 bytes give two ranges, so captions fire while the first download is still running.
    const std::string bytes = objectBytes(3145729, 9);
    fixture.putObject(host, u"first.bin", bytes);
    fixture.putObject(host, u"second.bin", "second");
    platform::writeFile(folder / u"second.bin", "kept");
    std::vector<vb::Variant> inner;
    vb::String innerFolder = folder.path();
    // The callback runs inside the first download; the inner call is made only on the first
    // caption.
    window.label().onCaption = [&](const vb::String&) {
        if (inner.empty()) inner.push_back(DownloadInChunks(u"https://" + host + u"/second.bin", innerFolder, u"second.bin"));
    };
    EXPECT_EQ(DownloadInChunks(u"https://" + host + u"/first.bin", folder / u"first.bin"), vb::Variant(true));
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0], vb::Variant(false));
    // Unlike the successful folder-plus-name call, the refused one does not add the backslash.
    EXPECT_EQ(innerFolder, folder.path());  // not even the caller's folder changed
    EXPECT_EQ(platform::readFile(folder / u"second.bin"), "kept");
    EXPECT_TRUE(platform::readFile(folder / u"first.bin") == bytes);
    // No request for the second object ever reached the server.
    for (const auto& r : fixture.requests(host)) EXPECT_EQ(r.path.find(u"second"), vb::String::npos);
    // A release from the window during the chain ends it without a file.
    window.label().onCaption = [](const vb::String&) { ReleaseDownloadObjects(); };
    platform::writeFile(folder / u"first.bin", "old");
    EXPECT_EQ(DownloadInChunks(u"https://" + host + u"/first.bin", folder / u"first.bin"), vb::Variant(false));
    EXPECT_EQ(platform::readFile(folder / u"first.bin"), "old");
    EXPECT_TRUE(noPartLeft());
}

// Not a test: the Windows build's side of tools/download-bench-wine.sh, which starts the
// server, puts the object there and runs only this (disabled, it runs nowhere else). Prints
// the time of each pass.
TEST(DownloadTiming, DISABLED_PassesOverOneObject) {
    // Both variables are set by the bench script; without them, or without the fixture, the test
    // skips.
    const std::optional<vb::String> url = platform::getEnv(u"QM_DOWNLOAD_TIMING_URL");
    const std::optional<vb::String> target = platform::getEnv(u"QM_DOWNLOAD_TIMING_TARGET");
    HttpFixture fixture;
    if (!url || !target || !fixture.available()) GTEST_SKIP() << "run by tools/download-bench-wine.sh";
    // Pass count defaults to 5; atoi gives 0 for text that is not a number, and max lifts that and
    // any negative value to 1.
    const int passes = std::max(1, std::atoi(vb::toUtf8(platform::getEnv(u"QM_DOWNLOAD_TIMING_PASSES").value_or(u"5")).c_str()));
    for (int i = 1; i <= passes; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // Fourth argument false, so no prompt interrupts the timed passes.
        ASSERT_EQ(DownloadInChunks(*url, vb::String(*target), u"", false, 2), vb::Variant(true));
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        std::printf("pass %d: %.0f ms\n", i, took.count());
        // Flushed after each pass so the script sees each time as it happens.
        std::fflush(stdout);
    }
}

}  // namespace
}  // namespace qm::kj
