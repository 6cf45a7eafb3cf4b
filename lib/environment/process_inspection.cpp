// Process tests by name or ProcessCode (判断进程是否存在, ProcessInfo); the environment part's instance.
#include <optional>

#include "lib/environment/my_class_environment.h"
#include "lib/environment/process_match.h"
#include "platform/clock.h"
#include "platform/processes.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

// Maps the numeric process codes to image names, keeping each name's own case. Any other code
// gives the empty string, and callers read that as "no code". For example, 8 gives "".
vb::String processCodeName(int32_t code) {
    switch (code) {
    case kProcessChrome: return u"chrome.exe";
    case kProcessExcel: return u"EXCEL.EXE";
    case kProcessWps: return u"wps.exe";
    case kProcessCardService: return u"CnEport.Pub.WebSocketServer.exe";
    case kProcessPhantomJs: return u"phantomjs.exe";
    case kProcessIe: return u"iexplore.exe";
    case kProcessChromeDriver: return u"chromedriver.exe";
    default: return {};
    }
}

// No picks the answer. No 1 gives a Boolean: whether any image name matches ProcessName under
// MatchType No2. No 2 gives the matching names as a string array. Any other No gives Empty. A
// known code in No3 overwrites the caller's ProcessName before the search, even when a name was
// given.
vb::Variant MyClassEnvironment::ProcessInfo(vb::String& ProcessName, int32_t No, int32_t No2, int32_t No3) {
    if (const vb::String code = processCodeName(No3); !code.empty()) ProcessName = code;

    const auto snapshot = platform::processSnapshot(false);
    // A failed or empty snapshot gives Empty in both modes, not false.
    if (!snapshot || snapshot->empty()) return {};

    // The pattern is lowercased once and each image name is lowercased in the loop, so case never
    // decides a match.
    const vb::String pattern = vb::LCase(ProcessName);
    if (No == 1) {
        int32_t position = 0;
        // The walk stops at the first match; position counts the processes tried, not the matches.
        for (const auto& process : *snapshot)
            if (processNameMatches(vb::LCase(process.imageName), pattern, No2, position++))
                return vb::Variant(true);
        return vb::Variant(false);
    }
    if (No == 2) {
        // The list grows as needed: a cut at a fixed size would drop names silently.
        std::vector<vb::String> names;
        int32_t position = 0;
        for (const auto& process : *snapshot) {
            // An empty pattern takes every process. Otherwise the test is containment (type 2)
            // whatever No2 says, so "Chrome" lists "chromedriver.exe". Names are kept as the
            // snapshot spells them.
            if (pattern.empty() ||
                processNameMatches(vb::LCase(process.imageName), pattern, 2, position++))
                names.emplace_back(process.imageName);
        }
        // Nothing matched gives Empty, not an empty array.
        if (names.empty()) return {};
        return vb::Variant(vb::Array::strings(std::move(names)));
    }
    return {};
}

bool MyClassEnvironment::判断进程是否存在(
    vb::String& name_, int32_t chrome1_excel2_wps3_单一卡控件4_无头浏览器5_ie浏览器6_chromedriver7,
    int32_t No, int32_t wait) {
    // The code fills name_ only when it is empty, so a given name wins over the code.
    if (name_.empty()) {
        if (const vb::String code = processCodeName(chrome1_excel2_wps3_单一卡控件4_无头浏览器5_ie浏览器6_chromedriver7);
            !code.empty())
            name_ = code;
    }
    // Each look passes a copy of name_ and code 0, so ProcessInfo never rewrites the caller's
    // variable. vb::valueOr turns anything raised into false.
    auto once = [&] {
        return vb::valueOr(
            [&] {
                vb::String name = name_;
                const vb::Variant found = ProcessInfo(name, 1, No, 0);
                return !found.isEmpty() && vb::CBool(found);
            },
            false);
    };
    // A zero or negative wait makes exactly one look, with no pause.
    if (wait <= 0) return once();

    // The clock is read at whole seconds, so the wait ends after `wait` to `wait` + 1
    // seconds.
    auto& clock = platform::waitClock();
    const vb::Date deadline = vb::DateAdd(u"s", wait, clock.now());
    for (;;) {
        if (once()) return true;
        if (clock.now().days > deadline.days) return false;
        // Messages are pumped after every 200 ms pause, so the caller's messages keep being
        // handled while it waits.
        clock.sleep(200);
        clock.pumpMessages();
    }
}

// One function-local static, built on first use and shared by every caller.
MyClassEnvironment& myClassEnvironment() {
    static MyClassEnvironment instance;
    return instance;
}

}  // namespace qm
