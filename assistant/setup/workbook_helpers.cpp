// The check part's workbook helpers and helper programs: starting the maker's helper
// programs and waiting for them, listing the host's open workbooks, and opening a workbook
// (found on disk, or fetched) until it can be used.
#include <vector>

#include "assistant/check/my_class_check.h"
#include "assistant/setup/host_workbook.h"
#include "assistant/setup/my_post_get.h"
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

constexpr const char16_t* kBaseFolder = u"C:\\.zolv\\";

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

vb::String firstText(const vb::Variant& list) {
    if (!list.isArray() || list.array().empty()) return {};
    return vb::CStr(list.array().get(list.array().lbound()));
}

}  // namespace

vb::String hostWorkbookFolder(bool active) {
    vb::String folder;
    vb::resume([&] { folder = vb::CStr(member(member(xlApp, active ? u"ActiveWorkbook" : u"ThisWorkbook"), u"Path")); });
    return folder;
}

bool MyClassCheck::open_python程序(int16_t code, vb::String& path) {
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

vb::Variant MyClassCheck::get当前打开工作簿名(int16_t mode, vb::StringView wb, int16_t No, vb::StringView 排除文本) {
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

bool MyClassCheck::wait_工作簿打开完成(vb::String& path, vb::String& wb, int16_t wait_time, int32_t No) {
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

bool MyClassCheck::get工作簿名校验模块(vb::String& path, vb::String& wb_name, int16_t No, int16_t /*No2*/,
                                        int32_t No3, int16_t No4) {
    myClassEnvironment().get_xls(0, true);
    auto alreadyOpen = [&] {
        myFolder().get_path尾_斜杠处理(path, 1);
        return !firstText(get当前打开工作簿名(11, wb_name, No, u"")).empty();
    };
    if (No4 == 1) {
        path = u"C:\\.zolv";
        wb_name = u"Aldemor基础数据表.xlsm";
        if (alreadyOpen()) return true;
        const vb::String full = vb::String(kBaseFolder) + wb_name;
        if (myFolder().isTrue(full)) {
            vb::resume([&] { member(member(xlApp, u"Workbooks"), u"Open", {vb::Variant(full)}); });
            vb::String folder = kBaseFolder, name = wb_name;
            return wait_工作簿打开完成(folder, name, 8, No3);
        }
    }
    const bool fetchable = No4 == 1 || No4 == 2 || No4 == 3 || No4 == 10;
    if (fetchable) path = kBaseFolder;
    switch (No4) {
    case 1: wb_name = u"Aldemor基础数据表;xlsb,Aldemor基础数据表;xlsm"; break;
    case 2: wb_name = u"单一窗口平台货物申报商品数据导入新模板（2007版）.xlsx"; break;
    case 3: wb_name = u"单一窗口平台转关单数据导入模板（2007版）.xlsx"; break;
    case 4: wb_name = u"Bremott导出软件"; break;
    case 5: wb_name = u"Penhalo综合处理软件"; break;
    case 6: wb_name = u"Vintessa导入软件"; break;
    case 7: wb_name = u"Tembrow转关软件"; break;
    case 8: wb_name = u"Pelmora单证下载系统"; break;
    case 9: wb_name = u"Ombrisa综合处理软件"; break;
    case 10: wb_name = u"单一窗口平台核注清单导入模板.xlsx"; break;
    case 11:
        wb_name = u"zolv.xlsx";
        path = u"C:\\.zolv";
        break;
    case 41: wb_name = u"Miravel助手"; break;
    default: break;
    }
    // The keywords name a folder only as the whole path: inside a path ("C:\.zolv\") they are
    // part of a name.
    if (path == u"this") path = hostWorkbookFolder();
    else if (path == u"active") path = hostWorkbookFolder(true);
    else if (path == u"zolv") path = u"C:\\.zolv";
    if (alreadyOpen()) return true;

    auto newest = [&](vb::String folder) {
        return vb::CStr(myFolder().get_文件名_按日期数字判断(folder, wb_name, vb::Variant(int16_t(1)), 2, 2, true, No, 1,
                                                          vb::Variant::missing(), 4));
    };
    auto openAndCheck = [&](vb::String folder, vb::String file) {
        wait_工作簿打开完成(folder, file, 8, No3);
        return vb::CBool(get当前打开工作簿名(2, file, 1, u""));
    };
    if (const vb::String f = newest(path); !f.empty()) return openAndCheck(path, f);
    const vb::String hostFolder = hostWorkbookFolder();
    if (!hostFolder.empty())
        if (const vb::String f = newest(hostFolder); !f.empty()) return openAndCheck(hostFolder, f);
    if (!fetchable) return false;
    // The update routine brings the newest copy of the store into the item's folder and
    // names that folder in `path`.
    vb::resume([&] { myPostGet().set_Tavrel软件更新(wb_name, 1, path, false); });
    // The base-data preset is a name pattern and its copies carry their date: what arrived
    // is found as on disk before, else the name itself is opened.
    if (const vb::String f = newest(path); !f.empty()) return openAndCheck(path, f);
    return openAndCheck(path, wb_name);
}

}  // namespace qm
