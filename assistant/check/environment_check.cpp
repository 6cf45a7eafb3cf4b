// set_验证检测按钮功能: the environment check. It repairs the folders, brings the assistant,
// the base data, the library and the templates up to date, inspects the browser, the driver,
// the library object, the spreadsheet host and Windows, and reports with one remedy.
#include "assistant/check/environment_check.h"

#include <atomic>
#include <vector>

#include "assistant/browser/my_class_browser.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/check/my_class_check.h"
#include "assistant/check/remedy.h"
#include "assistant/common/check_state.h"
#include "assistant/common/library_object.h"
#include "assistant/common/my_class_startup.h"
#include "assistant/common/window_refs.h"
#include "assistant/setup/main_folder.h"
#include "assistant/setup/my_post_get.h"
#include "lib/condition/my_class_condition.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/kj_files.h"
#include "lib/files/kj_text.h"
#include "lib/files/my_folder.h"
#include "lib/settings/settings.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/object.h"
#include "runtime/resume.h"
#include "runtime/string.h"
#include "runtime/text.h"

namespace qm {

namespace {

constexpr vb::StringView kBusyMarker = u"进行中…";
constexpr vb::StringView kSoftwareVersion = u"20250405";
// The data workbooks the updates replace: closed before them.
constexpr vb::StringView kDataWorkbooks = u"基础数据表,核注清单导入模板,商品数据导入新模板,转关单数据导入模板";

std::atomic<const CheckActions*> installed{nullptr};

const CheckActions& assistantActions() {
    static const CheckActions actions{
        [](vb::StringView command) {
            vb::String text(command);
            myClassStartup().set_启动参数控制qmHelper(text);
        },
        [](vb::StringView link) { myClassStartup().openURL(link, 1); },
        [](vb::StringView path) { myClassStartup().open_Application(path, u"", u"", 2); },
        [](vb::StringView text) { myClassStartup().a_剪贴板_发送接收字符串(1, vb::Variant(text)); },
    };
    return actions;
}

// The step log: each step number through dp when the caller asked for it.
void stepLog(bool ts, double step) {
    if (!ts) return;
    vb::resume([&] {
        kj::dp(vb::Variant(step), vb::Variant::missing(), vb::Variant::missing(), 1, u"tab", u"|", u"chr(13)", false,
               u" □ ");
    });
}

vb::String text(const vb::Variant& v) {
    vb::String out;
    vb::resume([&] { out = vb::CStr(v); });
    return out;
}

vb::String element(const vb::Variant& array, int32_t i) {
    vb::String out;
    vb::resume([&] { out = vb::CStr(array.array().get(i)); });
    return out;
}

std::vector<vb::String> names(const vb::Variant& list) {
    std::vector<vb::String> out;
    if (!list.isArray()) return out;
    const vb::Array& a = list.array();
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) out.push_back(text(a.get(i)));
    return out;
}

// Closes the host's open data workbooks before the updates replace their files. Workbooks
// without changes close unsaved; when some have changes, the user is asked once whether to
// close those too without saving (No, and no user, leaves them open). A Saved that cannot
// be read counts as changed.
void closeDataWorkbooks() {
    if (!xlApp.isObject() || xlApp.isNothing()) return;
    std::vector<std::pair<vb::Variant, vb::String>> unchanged, changed;
    vb::resume([&] {
        const vb::Variant books = vb::callByName(xlApp, u"Workbooks", vb::CallKind::Get, {});
        const int32_t count = vb::CLng(vb::callByName(books, u"Count", vb::CallKind::Get, {}));
        for (int32_t i = 1; i <= count; ++i) {
            vb::resume([&] {
                vb::Variant book = vb::callByName(books, u"Item", vb::CallKind::Get, {vb::Variant(i)});
                const vb::String name = vb::CStr(vb::callByName(book, u"Name", vb::CallKind::Get, {}));
                const vb::Variant hit = kj::IsMatchAnyParam(vb::Variant(name), vb::Variant(kDataWorkbooks), 2, 3, u",", 2, 1);
                if (!vb::CBool(hit)) return;
                bool saved = false;
                vb::resume([&] { saved = vb::CBool(vb::callByName(book, u"Saved", vb::CallKind::Get, {})); });
                (saved ? unchanged : changed).emplace_back(std::move(book), name);
            });
        }
    });
    if (!changed.empty()) {
        vb::String prompt = u"以下工作簿有未保存的修改，关闭将丢失这些修改：";
        for (const auto& [book, name] : changed) prompt += u"\n" + name;
        prompt += u"\n是否不保存直接关闭？";
        if (platform::messageBox(prompt, platform::vbYesNo) == platform::vbYes) {
            unchanged.insert(unchanged.end(), changed.begin(), changed.end());
        }
    }
    for (auto& entry : unchanged) {
        vb::Variant& book = entry.first;
        vb::resume([&] { vb::callByName(book, u"Close", vb::CallKind::Method, {vb::Variant(false)}); });
    }
}

// The entries of the main folder that `pattern` lists (list kind `listKind`) and that are
// programs of the assistant: a user's "qmHelper使用说明.docx" beside them is none.
std::vector<vb::String> assistantPrograms(const vb::String& mainFolder, const vb::String& pattern, int16_t listKind) {
    vb::Variant listed;
    vb::resume([&] { listed = kj::GetNewestFile(mainFolder, pattern, listKind, vb::Variant(int16_t(2)), false, 0); });
    std::vector<vb::String> programs = names(listed);
    std::erase_if(programs, [](const vb::String& name) {
        return name.size() < 4 || !vb::equalsIgnoreCase(vb::StringView(name).substr(name.size() - 4), u".exe");
    });
    return programs;
}

// The newest program of the assistant by the date in the digits of its name; "" when the
// main folder holds none.
vb::String newestAssistant(const vb::String& mainFolder) {
    const std::vector<vb::String> programs = assistantPrograms(mainFolder, u"qmHelper", 2);
    if (programs.empty()) return {};
    vb::String folder = mainFolder, newest;
    vb::resume([&] {
        newest = text(myFolder().get_文件名_按日期数字判断(folder, u"qmHelper", vb::Variant(int32_t(5)), 2, 2, true, 2, 1,
                                                           vb::Variant(vb::Array::strings(programs)), 4));
    });
    return newest;
}

// Ends the running copies of the assistant but this one, then deletes the main folder's
// older copies (files only; one in use stays).
void removeOlderCopies(const vb::String& mainFolder, const vb::String& newest) {
    const std::vector<vb::String> older = assistantPrograms(mainFolder, u"qmHelper;!" + newest, 1);
    if (older.empty()) return;
    vb::resume([] { myClassEnvironment().get_Process进程(vb::String(u"qmHelper"), 2, 0, 8); });
    for (const vb::String& name : older) {
        const vb::String path = mainFolder + name;
        if (platform::fileExists(path)) platform::deleteFile(path);
    }
}

// The computer's part of the detail line, with the assistant's name when it has one.
vb::String computerText(const vb::String& programName) {
    vb::String family, bits;
    vb::resume([&] {
        const vb::Variant os = myClassEnvironment().get_OS详细信息();
        family = element(os, 2);
        bits = element(os, 4);
    });
    vb::String out = u"；电脑:" + family + u" " + bits + u"位";
    if (!programName.empty()) out += u"；\n      小助理:" + programName;
    return out;
}

// The WPS program's last-modified date as yyyymmdd; "" when it cannot be read.
vb::String wpsInstallDate() {
    vb::String date;
    vb::resume([&] {
        vb::String path = text(myClassEnvironment().get_常用App安装路径(6));
        if (path.empty()) return;
        const vb::Variant info = myFolder().get_File信息(path);
        if (!info.isArray()) return;
        date = vb::Format(info.array().get(2), u"yyyymmdd");
    });
    return date;
}

}  // namespace

const CheckActions& checkActions() {
    const CheckActions* a = installed.load();
    return a ? *a : assistantActions();
}

ScopedCheckActions::ScopedCheckActions(CheckActions actions) { installed.store(new CheckActions(std::move(actions))); }
ScopedCheckActions::~ScopedCheckActions() { delete installed.exchange(nullptr); }

std::optional<vb::String> windowAppName() {
    std::optional<vb::String> name;
    vb::resume([&] {
        const vb::Variant label = vb::callByName(oUF(), u"appName", vb::CallKind::Get, {});
        name = vb::CStr(vb::callByName(label, u"Caption", vb::CallKind::Get, {}));
    });
    return name;
}

vb::Variant MyClassCheck::set_验证检测按钮功能(const vb::Variant& ele, int16_t No, bool ts) {
    const CheckActions& actions = checkActions();
    auto busy = [&] { vb::resume([&] { kj::ToggleBusyCaption(ele, kBusyMarker); }); };

    // 1, 2: the busy marker; inside or outside the assistant's window.
    busy();
    bool inside = false;
    vb::resume([&] {
        const vb::Variant& form = CurrentForm();
        inside = form.isObject() && !form.isNothing() && form.objectPtr()->typeName() == u"环境配置";
    });
    const vb::String programName = inside ? windowAppName().value_or(u"qmHelper") : vb::String();

    // 3: the pre-check; a failure ends the check with its text.
    const vb::Variant pre = set_验证检测_预检();
    bool passed = false;
    vb::resume([&] { passed = vb::CBool(pre.array().get(0)); });
    if (!passed) {
        platform::messageBox(element(pre, 1), platform::vbOKOnly);
        busy();
        return {};
    }

    // 4, 5: the main folder, and the folders the workbooks expect.
    vb::String mainFolder;
    vb::resume([&] { mainFolder = GetMainFolderPath(3, 0, false); });
    stepLog(ts, 1);
    for (const vb::String& folder : {mainFolder, mainFolder + u"program\\workbooks", mainFolder + u"program\\.zolv",
                                     vb::String(u"C:\\.zolv")}) {
        if (folder.empty() || platform::folderExists(folder)) continue;
        vb::resume([&] { myFolder().set_新建文件夹(vb::String(folder), u"", false); });
    }
    stepLog(ts, 1.1);

    // 6, 7: the host, and its data workbooks closed before their files are replaced.
    vb::resume([] { myClassEnvironment().get_xls(0, true); });
    stepLog(ts, 1.11);
    closeDataWorkbooks();
    stepLog(ts, 1.2);

    // 8-10: the assistant brought up to date; older copies ended and deleted.
    vb::resume([] { myPostGet().set_Tavrel软件更新(u"11", 1); });
    const vb::String newest = mainFolder.empty() ? vb::String() : newestAssistant(mainFolder);
    stepLog(ts, 1.3);
    if (!newest.empty()) removeOlderCopies(mainFolder, newest);
    stepLog(ts, 1.4);

    // 11-13: the base data when newer; the library and the templates always; further files.
    vb::resume([] { myPostGet().set_Tavrel软件更新(u"7", 1); });
    vb::resume([] { myPostGet().set_Tavrel软件更新(u"12,25,26,27", 2); });
    vb::resume([&] {
        myPostGet().get_下载Tavrel常用文件(vb::Variant(u"winma"), 1, 1, 1, vb::Variant(mainFolder + u"program"), u"tavrel",
                                           u"", 2);
    });
    stepLog(ts, 2);

    // 14: the prompts of the window context.
    const vb::String prompt0 = inside ? u"、请使用小助理相关功能进行操作处理！" : u"、是否转到 “Tavrel小助理（qmHelper）”进行处理？";
    const vb::String prompt1 =
        inside ? u"、是否转到官方网站查看更多？" : u"、是否转到 “Tavrel小助理（qmHelper）”，了解更多维护操作？";
    stepLog(ts, 3);

    // 15-17: the browser, the driver, the browser control and the library object.
    RemedyFacts facts;
    vb::resume([&] { facts.chromeVersion = element(myHTMLBrowser().get_chrome版本号_cd(3), 2); });
    stepLog(ts, 3.1);
    facts.driverVersion = text(myClassBrowser().get_chromedriver版本());
    stepLog(ts, 3.2);
    vb::resume([&] { facts.browserControl = myHTMLBrowser().is_cd存在(u""); });
    stepLog(ts, 3.3);
    vb::resume([&] { facts.libraryObject = EnsureComLibraryObject(); });
    stepLog(ts, 3.4);

    // 18-20: the host, the computer and the base-data workbook.
    facts.hostKind = text(myClassEnvironment().get_EXCEL_or_WPS(1));
    facts.hostVersion = text(myClassEnvironment().get_EXCEL_or_WPS(2));
    if (facts.hostVersion.find(u"15374") != vb::String::npos) facts.hostVersion = u"15374";
    const vb::String computer = computerText(programName);
    vb::String workbook;
    vb::resume([&] {
        const vb::String base = text(kj::GetNewestFile(u"C:\\.zolv", u"基础数据表", 1, vb::Variant(int16_t(2)), false, 5));
        if (!base.empty()) workbook = u"；\n      基础数据表:" + base;
    });
    stepLog(ts, 4);

    // 21: the report.
    int16_t n = 1;
    auto numbered = [&n] { return vb::String(vb::CStr(vb::Variant(n++))); };
    vb::String report = u"官方网站 - " + settings::makerSiteAddress() +
                        u"\n   （更多软件及高清操作视频下载，更多常用功能的使用帮助）";
    report += u"\n" + numbered() + u"、浏览器控制：" + (facts.browserControl ? u"True" : u"False");
    report += u"\n   （chrome浏览器:" + facts.chromeVersion + u"；驱动:" + facts.driverVersion + u"；软件版本:" +
              vb::String(kSoftwareVersion) + computer + workbook + u"）";
    if (!facts.hostKind.empty()) {
        report += u"\n" + numbered() + u"、" + facts.hostKind + u"版本号：" + facts.hostVersion;
        if (facts.hostKind == u"WPS") {
            if (facts.hostVersion != u"21541") report += u"（建议使用21541版本）";
            const vb::String date = wpsInstallDate();
            if (!date.empty()) report += u"（安装日期" + date + u"）";
        }
    }
    stepLog(ts, 6);

    // 22-24: the remedy, the question and a Yes.
    const Remedy remedy = selectRemedy(report, n, prompt0, prompt1, facts, No);
    stepLog(ts, 7);
    if (platform::messageBox(report, platform::vbYesNo, u"Orsanto") == platform::vbYes) {
        if (remedy.command.empty()) {
            if (inside) {
                if (!remedy.link.empty()) vb::resume([&] { actions.openLink(remedy.link); });
            } else if (!newest.empty()) {
                vb::resume([&] { actions.startProgram(mainFolder + newest); });
            }
            stepLog(ts, 7.1);
        } else {
            vb::resume([&] { actions.runCommand(remedy.command); });
            stepLog(ts, 7.2);
        }
    }

    // 25, 26: the report on the clipboard; the caption back.
    stepLog(ts, 8);
    vb::resume([&] { actions.toClipboard(report); });
    busy();
    stepLog(ts, 9);
    return {};
}

}  // namespace qm
