// The browser's and its driver's versions: MyClassBrowser::get_chromedriver版本 and
// MyHTMLBrowser::get_chrome版本号_cd.
#include <array>
#include <cmath>
#include <mutex>
#include <optional>
#include <string_view>

#include "assistant/browser/cd.h"
#include "assistant/browser/driver_calls.h"
#include "assistant/browser/my_class_browser.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/tabs.h"
#include "lib/environment/my_class_environment.h"
#include "lib/environment/regexp_by_mode.h"
#include "lib/files/my_folder.h"
#include "platform/file_version.h"
#include "platform/files.h"
#include "platform/output_capture.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm {

namespace {

using vb::String;
using vb::Variant;

constexpr char16_t kDriverName[] = u"chromedriver.exe";
// Longest time the driver's --version run may take; a run that times out is not parsed, and the
// size table decides instead.
constexpr uint32_t kVersionQueryMs = 5000;

// The sizes in MB of the driver builds met so far, in the order they are tried.
struct DriverSize {
    int16_t major;
    double megabytes;
};
// Sizes are compared against the rows in this order, so where two rows fall within tolerance the
// earlier one wins.
constexpr std::array<DriverSize, 7> kDriverSizes{{
    {88, 9.72}, {109, 12.23}, {120, 13.26}, {124, 16.33}, {130, 15.02}, {133, 17.67}, {139, 16.05},
}};

int16_t majorBySize(double megabytes) {
    // Two passes: a tight 0.2 MB, then 0.8 MB. 15.50 MB matches nothing within 0.2, then 130
    // (15.02) within 0.8; 16.20 MB finds 124 (16.33) before 139 (16.05).
    for (double tolerance : {0.2, 0.8})
        for (const auto& row : kDriverSizes)
            if (std::abs(row.megabytes - megabytes) < tolerance) return row.major;
    return 0;
}

// "ChromeDriver 139.0.7258.66 (…)": the number before the first dot.
std::optional<int16_t> majorFromVersionText(std::string_view out) {
    while (!out.empty() && (out.front() == ' ' || out.front() == '\r' || out.front() == '\n')) out.remove_prefix(1);
    constexpr std::string_view kLead = "ChromeDriver ";
    if (!out.starts_with(kLead)) return std::nullopt;
    out.remove_prefix(kLead.size());
    int32_t major = 0;
    size_t digits = 0;
    // At most five digits are read, so a longer run stops on a digit and fails the dot test below.
    while (digits < out.size() && out[digits] >= '0' && out[digits] <= '9' && digits < 5)
        major = major * 10 + (out[digits++] - '0');
    // "ChromeDriver .1" has no digits and "ChromeDriver 139" has no dot after them; both give
    // nullopt, as does a major of 0 or one above the Int16 range.
    if (digits == 0 || digits >= out.size() || out[digits] != '.' || major == 0 || major > 32767) return std::nullopt;
    return int16_t(major);
}

// The browser's full version from its user agent (read in lower case): the numbers after
// "chrome/" ("headlesschrome/" too) up to the blank before "safari"; "" when the agent
// names no such version.
String versionFromUserAgent(const String& agent) {
    const size_t at = agent.find(u"chrome/");
    if (at == String::npos) return String();
    const size_t start = at + 7;
    size_t end = start;
    while (end < agent.size() && ((agent[end] >= u'0' && agent[end] <= u'9') || agent[end] == u'.')) ++end;
    // Anything but digits and dots up to the blank ("chrome/x1", "chrome/1_2") is no version.
    if (end == start || (end < agent.size() && agent[end] != u' ')) return String();
    return agent.substr(start, end - start);
}

// The answer kept for one state of the driver file.
struct DriverState {
    String path;
    uint64_t size = 0;
    double modified = 0;
    int64_t createdTicks = 0;
    // The path is compared ignoring case; size, modification day and creation ticks must all match
    // for the kept answer to be reused.
    bool sameFile(const DriverState& o) const {
        return vb::equalsIgnoreCase(path, o.path) && size == o.size && modified == o.modified &&
               createdTicks == o.createdTicks;
    }
};
std::mutex keptMutex;
// One cached file state and its major, shared across calls and guarded by keptMutex.
std::optional<std::pair<DriverState, int16_t>> kept;

int16_t driverMajor(const String& path, const platform::DirEntry& entry) {
    const DriverState state{path, entry.size, entry.modified.days, entry.createdTicks};
    {
        std::lock_guard<std::mutex> lock(keptMutex);
        // The lock is dropped before the driver is run, so the five-second query does not hold it.
        if (kept && kept->first.sameFile(state)) return kept->second;
    }
    platform::CaptureRequest request{path, {u"--version"}};
    request.timeoutMs = kVersionQueryMs;
    const auto answer = platform::captureOutput(request);
    std::optional<int16_t> major;
    // Only a run that ended is parsed; Failed, TimedOut or NotFound fall through to the size
    // table.
    if (answer.status == platform::CaptureStatus::Ended) major = majorFromVersionText(answer.output);
    if (!major) {
        double megabytes = -1;
        // Any error while reading the size leaves megabytes at -1, which gives 0.
        vb::resume([&] {
            const Variant sizes = myFolder().get_File大小(Variant(u""), Variant(path), 3, Variant(int16_t(1)));
            megabytes = vb::CDbl(sizes.array().get(0));
        });
        major = megabytes < 0 ? int16_t(0) : majorBySize(megabytes);
    }
    std::lock_guard<std::mutex> lock(keptMutex);
    // The answer, 0 included, is stored, so an unchanged file is not run again.
    kept.emplace(state, *major);
    return *major;
}

}  // namespace

Variant MyClassBrowser::get_chromedriver版本() {
    String folder;
    vb::resume([&] {
        const Variant found = myClassEnvironment().get_常用App安装路径(2, u"", u"", 1, 1, 1, false, false);
        folder = found.isString() ? found.str() : String();
    });
    // An empty folder comes back as a lone backslash, as the missing-file message shows.
    myFolder().get_path尾_斜杠处理(folder, 1);
    const String path = folder + kDriverName;
    const auto entry = platform::entryInfo(path);
    // A missing file, or a folder at that path, gives this message as a String, which
    // get_chrome版本号_cd treats as no match.
    if (!entry || entry->folder) return Variant(u"“" + folder + u"”下无驱动文件“chromedriver.exe”");
    return Variant(driverMajor(path, *entry));
}

void MyClassBrowser::resetDriverVersionForTests() {
    std::lock_guard<std::mutex> lock(keptMutex);
    kept.reset();
}

Variant MyHTMLBrowser::get_chrome版本号_cd(int16_t mode) {
    // A 1-based four-element array; these defaults are what any mode without a version returns.
    vb::Array result(vb::vbVariant, {{1, 4}});
    result.set(1, Variant(u""));
    result.set(2, Variant(int16_t(0)));
    result.set(3, Variant(false));
    result.set(4, Variant(false));

    const auto runningChromeVersion = [] {
        String version;
        vb::resume([&] {
            const Variant path = myClassEnvironment().get_Process进程_可筛选(u"", 1, kProcessChrome, 1);
            if (path.isString() && !path.str().empty()) version = platform::fileVersion(path.str());
        });
        return version;
    };
    String full;
    if (mode == 1) {
        // Attaches only when cd holds no object, so an existing session is read as it is.
        if (!holdsObject(cd()))
            ActivateBrowserTab(Variant(int16_t(1)), chromeDebuggerAddress(), String(), true);
        full = versionFromUserAgent(textOrEmpty(
            tryDriverCall(cd(), u"ExecuteScript", {Variant(u"var ua = navigator.userAgent.toLowerCase(); return ua")})));
    }
    if (mode == 2) full = runningChromeVersion();
    if (mode == 3) {
        full = vb::TextOf(RegExpByMode(u"", u"", 7));
        // Mode 3 falls back to the running chrome.exe when the installed files name no version;
        // modes other than 1 to 3 leave full empty.
        if (full.empty()) full = runningChromeVersion();
    }
    if (full.empty()) return Variant(std::move(result));

    // With no dot, the whole string is the major; element 2 keeps it as text, such as "139".
    const String major = full.substr(0, full.find(u'.'));
    const double number = vb::Val(major);
    result.set(1, Variant(full));
    result.set(2, Variant(major));
    // Val turns "109" into 109, giving true; "110" gives false.
    result.set(3, Variant(number <= 109));
    bool matches = false;
    vb::resume([&] {
        const Variant driver = myClassBrowser().get_chromedriver版本();
        // Errors from the driver lookup or from the conversion leave matches false.
        matches = !driver.isString() && vb::CDbl(driver) == number;
    });
    result.set(4, Variant(matches));
    return Variant(std::move(result));
}

}  // namespace qm
