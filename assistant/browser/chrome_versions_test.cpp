// The driver's version (by its own --version, else by its size) and the browser's version
// (from the running chrome.exe's file version, or from the installed browser's files).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "assistant/browser/my_class_browser.h"
#include "assistant/browser/my_html_browser.h"
#include "lib/environment/testing/path_world.h"
#include "platform/file_version.h"
#include "platform/files.h"
#include "platform/output_capture.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/testing/test_child.h"
#include "runtime/array.h"

namespace qm {
namespace {

using platform::CaptureStatus;
using vb::String;
using vb::Variant;

constexpr char16_t kDriverFolder[] = u"C:\\Program Files\\SeleniumBasic\\";
const String kDriver = String(kDriverFolder) + u"chromedriver.exe";

// A driver file of `megabytes` MB (1,048,576 bytes each).
std::string ofMegabytes(double megabytes) { return std::string(size_t(std::llround(megabytes * 1048576)), '\0'); }

class DriverVersion : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.ready());
        myClassBrowser().resetDriverVersionForTests();
    }
    void TearDown() override { myClassBrowser().resetDriverVersionForTests(); }
    testing::PathWorld world_;
};

// What the driver says wins; when it says nothing usable (it cannot start, hangs, prints
// something else), its size against the known builds: the first row within 0.2 MB, then the
// first within 0.8 MB, else 0. Each new file is asked again.
TEST_F(DriverVersion, ItsOwnAnswerElseItsSize) {
    platform::RecordingOutputCapture capture;
    platform::ScopedOutputCapture scope(capture);
    const struct {
        double megabytes;
        CaptureStatus status;
        const char* output;
        int16_t major;
    } cases[] = {
        {16.20, CaptureStatus::Ended, "ChromeDriver 139.0.7258.66 (7ce1b2ad-refs/branch-heads/7258@{#1960})\r\n", 139},
        {16.40, CaptureStatus::Ended, "\nChromeDriver 120.0.6099.109 (3419140a)\n", 120},
        // Both 124 (16.33) and 139 (16.05) lie within 0.2 MB: the table's order decides.
        {16.20, CaptureStatus::Failed, "", 124},
        {15.50, CaptureStatus::TimedOut, "ChromeDriver 133.", 130},
        {20.00, CaptureStatus::Ended, "garbage", 0},
        {12.23, CaptureStatus::Ended, "ChromeDriver .1", 109},
        {9.72, CaptureStatus::NotFound, "", 88},
        {13.30, CaptureStatus::Ended, "Chromium 139.0.7258.66", 120},
    };
    size_t asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.megabytes);
        // Files that differ from the last one in their size, or made again.
        platform::deleteFile(kDriver);
        world_.file(kDriver, ofMegabytes(c.megabytes));
        capture.result.status = c.status;
        capture.result.output = c.output;
        EXPECT_EQ(myClassBrowser().get_chromedriver版本(), Variant(c.major));
        ASSERT_EQ(capture.requests.size(), ++asked);
        EXPECT_EQ(capture.requests.back(), (platform::CaptureRequest{kDriver, {u"--version"}, 5000}));
    }
}

TEST_F(DriverVersion, TheAnswerIsKeptWhileTheFileStaysTheSame) {
    platform::RecordingOutputCapture capture;
    platform::ScopedOutputCapture scope(capture);
    capture.result.output = "ChromeDriver 139.0.7258.66 (x)";
    world_.file(kDriver, "MZ");
    EXPECT_EQ(myClassBrowser().get_chromedriver版本(), Variant(int16_t(139)));
    EXPECT_EQ(myClassBrowser().get_chromedriver版本(), Variant(int16_t(139)));
    EXPECT_EQ(capture.requests.size(), 1u);
    capture.result.output = "ChromeDriver 140.0.1.2 (x)";
    world_.file(kDriver, "MZ and more");
    EXPECT_EQ(myClassBrowser().get_chromedriver版本(), Variant(int16_t(140)));
    EXPECT_EQ(capture.requests.size(), 2u);
}

TEST_F(DriverVersion, NoDriverFileIsSaidWithItsFolder) {
    platform::RecordingOutputCapture capture;
    platform::ScopedOutputCapture scope(capture);
    // The folder is known only by the driver in it: without one the folder is empty.
    EXPECT_EQ(myClassBrowser().get_chromedriver版本(), Variant(u"“\\”下无驱动文件“chromedriver.exe”"));
    EXPECT_TRUE(capture.requests.empty());
}

// The driver run for real: the test child as a driver (on both targets), and natively the
// system's own chromedriver.
TEST_F(DriverVersion, AskedOfTheProgramItself) {
    platform::ChildProcesses children;
    ASSERT_NE(platform::copyTestChild(kDriverFolder, u"chromedriver.exe", u"print ChromeDriver 139.0.7258.66 (abc)"),
              u"");
    EXPECT_EQ(myClassBrowser().get_chromedriver版本(), Variant(int16_t(139)));
#ifndef _WIN32
    const std::filesystem::path system("/usr/lib/chromium/chromedriver");
    FILE* query = ::popen("dpkg-query -W -f='${Version}' chromium-driver 2>/dev/null", "r");
    char version[64] = {};
    const bool known = query && std::fgets(version, sizeof version, query);
    if (query) ::pclose(query);
    if (!known || !std::filesystem::exists(system)) GTEST_SKIP() << "no chromium-driver";
    platform::deleteFile(kDriver);
    std::filesystem::create_symlink(system, platform::toNative(kDriver));
    EXPECT_EQ(myClassBrowser().get_chromedriver版本(), Variant(int16_t(std::stoi(version))));
#endif
}

// ---- The browser's version ----

Variant versions(const char16_t* full, Variant major, bool old, bool matches) {
    vb::Array a(vb::vbVariant, {{1, 4}});
    a.set(1, Variant(full));
    a.set(2, std::move(major));
    a.set(3, Variant(old));
    a.set(4, Variant(matches));
    return Variant(std::move(a));
}
const Variant kUnknown = versions(u"", Variant(int16_t(0)), false, false);

class BrowserVersion : public DriverVersion {
protected:
    void SetUp() override {
        DriverVersion::SetUp();
        capture_.result.output = "ChromeDriver 139.0.7258.66 (x)";
    }
    // chrome.exe running from `path`.
    void chromeRunsFrom(const String& path) { processes_.add({7001, 4, u"chrome.exe", path}); }

    platform::ProcessWorld processes_;
    platform::ScopedProcessService processScope_{processes_};
    platform::RecordingOutputCapture capture_;
    platform::ScopedOutputCapture captureScope_{capture_};
};

// Mode 2: the file version of the running chrome.exe, compared with 109 and with the driver.
TEST_F(BrowserVersion, FromTheRunningProgram) {
    const String chrome = u"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe";
    platform::RecordingFileVersionReader files;
    platform::ScopedFileVersionReader filesScope(files);
    EXPECT_EQ(myHTMLBrowser().get_chrome版本号_cd(2), kUnknown) << "no chrome.exe runs";
    EXPECT_TRUE(files.queries.empty());
    chromeRunsFrom(chrome);
    EXPECT_EQ(myHTMLBrowser().get_chrome版本号_cd(2), kUnknown) << "its file has no version";
    EXPECT_EQ(files.queries, std::vector<String>{chrome});

    const struct {
        const char16_t* version;
        bool withDriver;
        Variant expected;
    } cases[] = {
        {u"139.0.7258.66", true, versions(u"139.0.7258.66", Variant(u"139"), false, true)},
        {u"109.0.5414.120", true, versions(u"109.0.5414.120", Variant(u"109"), true, false)},
        {u"110.0.0.0", true, versions(u"110.0.0.0", Variant(u"110"), false, false)},
        {u"139.0.7258.66", false, versions(u"139.0.7258.66", Variant(u"139"), false, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.version));
        files.versions[chrome] = c.version;
        platform::deleteFile(kDriver);
        if (c.withDriver) world_.file(kDriver, "MZ");
        EXPECT_EQ(myHTMLBrowser().get_chrome版本号_cd(2), c.expected);
    }
    // Mode 1 reads through the browser driver, attaching it first (the browser tests); other
    // modes know nothing.
    const size_t asked = files.queries.size();
    for (int16_t mode : {0, 4}) EXPECT_EQ(myHTMLBrowser().get_chrome版本号_cd(mode), kUnknown) << mode;
    EXPECT_EQ(files.queries.size(), asked);
}

// Mode 2 over a real program file: the PE fixture's fixed file version.
TEST_F(BrowserVersion, FromARealProgramFile) {
    chromeRunsFrom(testing::testdataPath(u"..\\..\\..\\platform\\testdata\\version_fixture64.dll"));
    world_.file(kDriver, "MZ");
    EXPECT_EQ(myHTMLBrowser().get_chrome版本号_cd(2), versions(u"139.0.7258.66", Variant(u"139"), false, true));
}

// Mode 3: the installed browser's own files, else the running program's.
TEST_F(BrowserVersion, FromTheInstalledFilesElseTheRunningProgram) {
    const String app = u"C:\\Program Files\\Google\\Chrome\\Application\\";
    world_.file(app + u"chrome.exe", "MZ");
    platform::RecordingFileVersionReader files;
    platform::ScopedFileVersionReader filesScope(files);
    files.versions[app + u"chrome.exe"] = u"108.0.1.1";
    EXPECT_EQ(myHTMLBrowser().get_chrome版本号_cd(3), kUnknown) << "no files tell it, and nothing runs";
    chromeRunsFrom(app + u"chrome.exe");
    EXPECT_EQ(myHTMLBrowser().get_chrome版本号_cd(3), versions(u"108.0.1.1", Variant(u"108"), true, false));
    world_.file(app + u"chrome.VisualElementsManifest.xml",
                "<VisualElements\r\n ShowNameOnSquare150x150Logo='on'\r\n Square150x150Logo='139.0.7258.66\\Logo.png'/>");
    world_.file(kDriver, "MZ");
    EXPECT_EQ(myHTMLBrowser().get_chrome版本号_cd(3), versions(u"139.0.7258.66", Variant(u"139"), false, true));
}

}  // namespace
}  // namespace qm
