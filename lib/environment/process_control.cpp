// The command lines of running processes, the process lists with their forced end, and the
// end of the processes of one name until none is left.
//
// Processes end one by one through their ids, never through a command that ends an image
// name: such a command ends processes the caller never selected (all copies of a name,
// whatever was spared) and puts names into a command line.
#include <optional>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/condition/my_class_condition.h"
#include "lib/environment/my_class_environment.h"
#include "lib/environment/process_match.h"
#include "platform/clock.h"
#include "platform/processes.h"
#include "runtime/array.h"
#include "runtime/datetime.h"
#include "runtime/resume.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

constexpr StringView kDebuggingPort = u"remote-debugging-port=9222";

// Each routine's own codes.
String commandLineCodeName(int32_t code) {
    static constexpr StringView names[] = {u"", u"chrome.exe", u"EXCEL.EXE", u"wps.exe",
                                           u"CnEport.Pub.WebSocketServer.exe", u"iexplore.exe", u"chrome.exe"};
    return code >= 0 && code <= 6 ? String(names[code]) : String();
}
String processListCodeName(int32_t code) {
    return code >= 1 && code <= 5 ? commandLineCodeName(code) : String();
}
String endCodeName(int32_t code) {
    // The inspection's table, without chromedriver.
    return code >= 1 && code <= 6 ? processCodeName(code) : String();
}

// The processes of the listing that the name selects; nullopt when no listing was taken.
std::optional<std::vector<platform::ProcessEntry>> selected(StringView name, int32_t mode) {
    auto snapshot = platform::processSnapshot(false);
    if (!snapshot) return std::nullopt;
    std::vector<platform::ProcessEntry> out;
    for (auto& p : *snapshot)
        if (imageNameSelected(p.imageName, name, mode)) out.push_back(std::move(p));
    return out;
}

}  // namespace

Variant MyClassEnvironment::get_Process进程启动参数(String& arg, int32_t code, String& proc, int32_t No) {
    if (proc.empty()) {
        proc = commandLineCodeName(code);
        if (code == 6) arg = String(kDebuggingPort);
    }
    std::vector<String> lines;
    // What was collected before a failure stands.
    vb::resume([&] {
        const auto snapshot = platform::processSnapshot({.fullPaths = false, .commandLines = true});
        for (const platform::ProcessEntry& p : snapshot.value_or(std::vector<platform::ProcessEntry>())) {
            if (!imageNameSelected(p.imageName, proc, 1) || !p.commandLine || p.commandLine->empty()) continue;
            const String& line = *p.commandLine;
            const bool matches =
                arg == kDebuggingPort
                    ? line.find(kDebuggingPort) != String::npos
                    : isMatchTrue(kj::IsMatchAnyParam(Variant(line), Variant(arg), 2, 3, u",", 2, 1, 0, false));
            if (matches) lines.push_back(line);
        }
    });
    if (No == 1) return lines.empty() ? Variant() : Variant(vb::Array::strings(std::move(lines)));
    return Variant(!lines.empty());
}

Variant MyClassEnvironment::get_Process进程启动参数(String&& arg, int32_t code, String&& proc, int32_t No) {
    return get_Process进程启动参数(arg, code, proc, No);
}

Variant MyClassEnvironment::get_Process进程(String& text, int32_t mode, int32_t code, int32_t No) {
    if (text.empty()) text = processListCodeName(code);
    Variant lists[7];
    std::vector<platform::ProcessEntry> chosen;
    MyArray& a = myArray();
    const auto snapshot = platform::processSnapshot(true);
    for (const platform::ProcessEntry& p : snapshot.value_or(std::vector<platform::ProcessEntry>())) {
        const Variant name(p.imageName), path = p.fullPath.empty() ? Variant(vb::null) : Variant(p.fullPath),
            id(int32_t(p.id));
        a.myPush(lists[0], name);
        a.myPush(lists[1], path);
        a.myPush(lists[2], id);
        if (!imageNameSelected(p.imageName, text, mode)) continue;
        a.myPush(lists[3], name);
        a.myPush(lists[4], path);
        a.myPush(lists[5], id);
        chosen.push_back(p);
    }
    if (!chosen.empty()) lists[6] = Variant(int32_t(chosen.size()));

    // An empty name would select every process: nothing is ended for it.
    if ((No == 8 || No == 9) && !text.empty()) {
        if (No == 9 && !chosen.empty()) chosen.pop_back();
        // The caller is never among the ended: it asks to end others of its kind.
        const uint32_t self = platform::currentProcessId();
        for (const platform::ProcessEntry& p : chosen)
            if (p.id != self) platform::endProcess(p.id, p.imageName);
    }
    return Variant(vb::Array::vector({lists[0], lists[1], lists[2], lists[3], lists[4], lists[5], lists[6]}, 1));
}

Variant MyClassEnvironment::get_Process进程(String&& text, int32_t mode, int32_t code, int32_t No) {
    return get_Process进程(text, mode, code, No);
}

bool MyClassEnvironment::set_按进程名结束进程(String& name_, int32_t code, int32_t No, int32_t No2) {
    if (name_.empty()) name_ = endCodeName(code);
    auto running = selected(name_, No);
    if (!running || running->empty()) return false;
    // An empty name is contained in every name: it is answered, never ended.
    if (No2 != 1 || name_.empty()) return true;

    // The clock is read at whole seconds: the ending goes on for one to two seconds.
    platform::WaitClock& clock = platform::waitClock();
    const vb::Date deadline = vb::DateAdd(u"s", 1, clock.now());
    const uint32_t self = platform::currentProcessId();
    for (;;) {
        // This process may be among them: the others first, for it does not come back.
        std::optional<platform::ProcessEntry> own;
        for (const platform::ProcessEntry& p : *running) {
            if (p.id == self)
                own = p;
            else
                platform::endProcess(p.id, p.imageName);
        }
        if (own) platform::endProcess(own->id, own->imageName);
        clock.sleep(200);
        running = selected(name_, No);
        if (!running || running->empty()) return false;
        if (clock.now().days > deadline.days) return true;
        clock.sleep(200);
    }
}

bool MyClassEnvironment::set_按进程名结束进程(String&& name_, int32_t code, int32_t No, int32_t No2) {
    return set_按进程名结束进程(name_, code, No, No2);
}

}  // namespace qm
