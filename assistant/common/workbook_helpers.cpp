// The workbooks part: starting the maker's helper programs and waiting for them, listing
// the host's open workbooks, and opening a workbook until it can be used.
#include "assistant/common/workbook_helpers.h"

#include <vector>

#include "assistant/common/host_workbook.h"
#include "lib/condition/my_class_condition.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/kj_text.h"
#include "lib/files/launch.h"
#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/com.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/error.h"
#include "runtime/object.h"
#include "runtime/resume.h"

namespace qm {

namespace {

vb::Variant member(const vb::Variant& target, vb::StringView name, std::vector<vb::Variant> args = {}) {
    return vb::callByName(target, name, vb::CallKind::Get, vb::Args(args));
}

bool matches(const vb::String& name, vb::StringView condition, int16_t matchType) {
    return vb::CStr(kj::IsMatchAnyParam(vb::Variant(name), vb::Variant(vb::String(condition)), int16_t(matchType), 3,
                                        u",", 2, 1)) == u"True";
}

vb::Variant oneEmptyText() { return vb::Variant(vb::Array::strings({vb::String()})); }

// Sheets(1).Range("A1") of the open workbook `wb` can be fetched.
bool workbookReady(vb::StringView wb) {
    bool ready = false;
    vb::resume([&] {
        const vb::Variant book = member(member(xlApp, u"Workbooks"), u"Item", {vb::Variant(vb::String(wb))});
        member(member(book, u"Sheets", {vb::Variant(int32_t(1))}), u"Range", {vb::Variant(vb::String(u"A1"))});
        ready = true;
    });
    return ready;
}

}  // namespace

vb::String hostWorkbookFolder(bool active) {
    vb::String folder;
    vb::resume([&] { folder = vb::CStr(member(member(xlApp, active ? u"ActiveWorkbook" : u"ThisWorkbook"), u"Path")); });
    return folder;
}

bool MyClassWorkbooks::open_python程序(int16_t code, vb::String& path) {
    static const char16_t* const programs[] = {u"Wendlow.exe", u"Gosmark.exe", u"Hobvane.exe", u"Dravik.exe",
                                               u"Ornivel.exe"};
    myFolder().get_path尾_斜杠处理(path, 1);
    if (code < 1 || code > 5) {
        // No program file belongs to the code: nothing is started.
        kj::dp(vb::Variant(path + u"：程序不存在！"));
        return false;
    }
    const vb::String name = programs[code - 1];
    vb::String full = path + name;
    if (!myFolder().isTrue(full)) {
        myClassEnvironment().get_xls(0, true);
        full = hostWorkbookFolder() + u"\\" + name;
    }
    if (!myFolder().isTrue(full)) {
        kj::dp(vb::Variant(full + u"：程序不存在！"));
        return false;
    }
    launchApplication(full, u"", u"", 1, MyFolder::kNoApp);
    return true;
}

vb::Variant MyClassWorkbooks::get当前打开工作簿名(int16_t mode, vb::StringView wb, int16_t No, vb::StringView 排除文本) {
    myClassEnvironment().get_xls(0, true);
    std::vector<vb::String> names;
    vb::resume([&] {
        const vb::Variant books = member(xlApp, u"Workbooks");
        const int32_t count = vb::CLng(member(books, u"Count"));
        for (int32_t i = 1; i <= count; ++i)
            names.push_back(vb::CStr(member(member(books, u"Item", {vb::Variant(i)}), u"Name")));
    });
    // No name at all (no workbook open, or no host) lists nothing; a list that only the
    // exclusion emptied keeps one empty text.
    const bool noneOpen = names.empty();
    if (!排除文本.empty())
        std::erase_if(names, [&](const vb::String& n) { return matches(n, 排除文本, 2); });
    switch (mode) {
    case 1:
        if (names.empty() && !noneOpen) return oneEmptyText();
        return vb::Variant(vb::Array::strings(std::move(names)));
    case 2:
        for (const auto& n : names)
            if (matches(n, wb, No)) return vb::Variant(true);
        return vb::Variant(false);
    case 11: {
        std::vector<vb::String> kept;
        for (auto& n : names)
            if (matches(n, wb, No)) kept.push_back(std::move(n));
        return kept.empty() ? oneEmptyText() : vb::Variant(vb::Array::strings(std::move(kept)));
    }
    default:
        return {};
    }
}

bool MyClassWorkbooks::wait_工作簿打开完成(vb::String& path, vb::String& wb, int16_t wait_time, int32_t No) {
    myClassEnvironment().get_xls(0, true);
    vb::String full;
    if (wb.empty()) {
        if (!myFolder().isTrue(path)) return false;
        full = path;
        const size_t slash = path.find_last_of(u'\\');
        wb = slash == vb::String::npos ? path : path.substr(slash + 1);
    } else {
        if (path.empty()) path = hostWorkbookFolder();
        myFolder().get_path尾_斜杠处理(path, 1);
        full = path + wb;
    }
    myClassEnvironment().set_刷新方式_计算选项(1);
    vb::ObjectRef bound;
    if (!path.empty() && !workbookReady(wb)) {
        if (No == 1)
            vb::resume([&] { member(member(xlApp, u"Workbooks"), u"Open", {vb::Variant(full)}); });
        else
            bound = platform::objectByFileName(full);  // held while the host loads it
    }
    platform::WaitClock& clock = platform::waitClock();
    const double deadline = vb::dateToLinear(clock.now()) + double(wait_time) / 86400.0;
    bool ready = false;
    for (;;) {
        if (workbookReady(wb)) {
            ready = true;
            break;
        }
        if (vb::dateToLinear(clock.now()) > deadline) break;
        // A short pause between probes: the host is asked again and again, and a busy loop
        // would take a whole core from it while it loads.
        clock.sleep(20);
    }
    myClassEnvironment().set_刷新方式_计算选项(2);
    clock.sleep(300);
    return ready;
}

MyClassWorkbooks& myClassWorkbooks() {
    static MyClassWorkbooks instance;
    return instance;
}

}  // namespace qm
