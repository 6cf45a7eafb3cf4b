#include "platform/output_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/processes.h"
#include "platform/testing/test_child.h"
#include "platform/testing/test_folder.h"

namespace platform {
namespace {

// The output with Windows' line ends read as line feeds.
std::string lines(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

bool running(uint32_t id) {
    const auto all = processSnapshot(false);
    return all && std::any_of(all->begin(), all->end(), [&](const ProcessEntry& p) { return p.id == id; });
}

TEST(OutputCapture, ReadsTheOutputAndExitCodeOfAHiddenProgram) {
    TestFolder folder;
    const vb::String log = folder / u"starts.log";
    const vb::String program = copyTestChild(folder / u"driver 版本", u"chromedriver.exe",
                                             u"log \"" + log + u"\"\nprint ChromeDriver 139.0.7258.66 (a1b2)\nexit 3");
    ASSERT_FALSE(program.empty());
    // A limit the program never meets: under Wine on a loaded machine a start alone can take
    // longer than the default limit, which is not what this test is about.
    CaptureRequest request{program, {u"--version", u"two words"}};
    request.timeoutMs = 120000;
    const auto r = captureOutput(request);
    EXPECT_EQ(r.status, CaptureStatus::Ended);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.processId, 0u);
    EXPECT_EQ(lines(r.output), "ChromeDriver 139.0.7258.66 (a1b2)\n");
    const auto starts = readChildLog(log);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].arguments, (std::vector<vb::String>{u"--version", u"two words"}));
}

// Output beyond the limit is read and dropped: the program is not held on a full pipe
// (its 200 KB are well past a pipe's buffer) and ends by itself.
TEST(OutputCapture, KeepsAtMostTheLimitWithoutBlockingTheProgram) {
    TestFolder folder;
    std::u16string script;
    for (int i = 0; i < 200; ++i) script += u"print " + std::u16string(1000, u'x') + u"\n";
    const vb::String program = copyTestChild(folder.path(), u"talker.exe", script);
    ASSERT_FALSE(program.empty());
    CaptureRequest request{program, {}};
    request.timeoutMs = 20000;
    const auto r = captureOutput(request);
    EXPECT_EQ(r.status, CaptureStatus::Ended);
    EXPECT_EQ(r.output.size(), 64u * 1024);
    EXPECT_EQ(r.output.substr(0, 4), "xxxx");
}

// A program that hangs is ended at the limit, with what it wrote by then. How long it takes
// to start is the machine's (seconds under Wine on a loaded machine): a limit that came before
// the program wrote anything is tried again, twice as long.
TEST(OutputCapture, EndsAProgramStillRunningAtTheLimit) {
    TestFolder folder;
    const vb::String program = copyTestChild(folder.path(), u"hangs.exe", u"print started\nsleep");
    ASSERT_FALSE(program.empty());
    CaptureResult r;
    for (uint32_t limit = 1500; limit <= 24000; limit *= 2) {
        SCOPED_TRACE(limit);
        CaptureRequest request{program, {}};
        request.timeoutMs = limit;
        const auto begin = std::chrono::steady_clock::now();
        r = captureOutput(request);
        const auto took = std::chrono::steady_clock::now() - begin;
        EXPECT_EQ(r.status, CaptureStatus::TimedOut);
        EXPECT_GE(took, std::chrono::milliseconds(limit - 100));
        EXPECT_LT(took, std::chrono::milliseconds(limit) + std::chrono::milliseconds(8500));
        ASSERT_NE(r.processId, 0u);
        EXPECT_TRUE(waitUntil([&] { return !running(r.processId); }, 5000));
        if (!r.output.empty()) break;
    }
    EXPECT_EQ(lines(r.output), "started\n");
}

TEST(OutputCapture, AMissingProgramIsNotFound) {
    TestFolder folder;
    const auto r = captureOutput({folder / u"no such\\chromedriver.exe", {u"--version"}});
    EXPECT_EQ(r.status, CaptureStatus::NotFound);
    EXPECT_NE(r.osError, 0u);
    EXPECT_EQ(r.processId, 0u);
}

TEST(OutputCapture, ARecordingCaptureTakesThePlaceOfTheSystems) {
    RecordingOutputCapture rec;
    rec.result.output = "ChromeDriver 120.0.1.2";
    {
        ScopedOutputCapture scope(rec);
        EXPECT_EQ(captureOutput({u"C:\\d\\chromedriver.exe", {u"--version"}}).output, "ChromeDriver 120.0.1.2");
    }
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0], (CaptureRequest{u"C:\\d\\chromedriver.exe", {u"--version"}}));
}

}  // namespace
}  // namespace platform
