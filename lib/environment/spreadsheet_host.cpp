// The spreadsheet host (Excel or WPS): choosing or starting it, its calculation mode, its workbooks.
#include "lib/environment/my_class_environment.h"
#include "lib/condition/my_regexp.h"
#include "lib/files/kj_text.h"
#include "platform/com.h"
#include "platform/dialogs.h"
#include "platform/processes.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/like.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

// Shared by every method here: the spreadsheet host they work on, Empty when none is chosen;
// get_xls sets or clears it, and the other methods read it after choosing again.
vb::Variant xlApp;
// The workbook returned by the last Workbooks.Open in xl_getWorkbooks; it is left as it was when
// no path is given or the open fails.
vb::Variant xlBook;
// The Workbooks collection of xlApp, as read by xl_getWorkbooks after any open.
vb::Variant xlBookS;

namespace {

// Each class name serves both to find the host's running object and to create a new one.
constexpr const char16_t* kExcelClass = u"Excel.Application";
constexpr const char16_t* kWpsClass = u"ket.Application";

// Written to the host's Calculation property by set_刷新方式_计算选项; the test sees them as
// "Calculation=-4135" and "Calculation=-4105".
constexpr int32_t xlCalculationManual = -4135;
constexpr int32_t xlCalculationAutomatic = -4105;

// A late-bound property read; unlike textOf, a failure here is not caught.
vb::Variant get(const vb::Variant& target, vb::StringView member) {
    return vb::callByName(target, member, vb::CallKind::Get, {});
}

void let(const vb::Variant& target, vb::StringView member, vb::Variant value) {
    vb::callByName(target, member, vb::CallKind::Let, {std::move(value)});
}

// A member's text, or "" when it cannot be read (no host, a member the host lacks).
vb::String textOf(const vb::Variant& target, vb::StringView member) {
    return vb::valueOr([&] { return vb::TextOf(get(target, member)); }, vb::String());
}

// Reads member, then inner on its result (for example ActiveWorkbook.Name); a failure at either
// step gives "".
vb::String textOf(const vb::Variant& target, vb::StringView member, vb::StringView inner) {
    return vb::valueOr([&] { return vb::TextOf(get(get(target, member), inner)); }, vb::String());
}

// Empty and Nothing both count as no host.
bool hasObject(const vb::Variant& v) { return v.isObject() && !v.isNothing(); }

// Only looks up a running object; it never creates one.
vb::Variant running(vb::StringView progId) {
    vb::ObjectRef object = platform::runningObject(progId);
    return object ? vb::Variant(std::move(object)) : vb::Variant();
}

// CreateObject, or Empty when the class cannot be created.
vb::Variant created(vb::StringView progId) {
    return vb::valueOr([&] { return platform::createObject(progId); }, vb::Variant());
}

// One host's side of the automatic choice: its running object (Empty when its process
// does not run or no object comes back) and its number of open workbooks.
struct Candidate {
    vb::Variant app;
    int32_t books = 0;
};

// The process check comes first, so the running object is asked for only when 判断进程是否存在 reports the
// process; books stays 0 when Workbooks.Count cannot be read.
Candidate candidate(int32_t processCode, vb::StringView progId) {
    Candidate c;
    vb::String name;
    if (!myClassEnvironment().判断进程是否存在(name, processCode, 1, 0)) return c;
    c.app = running(progId);
    if (hasObject(c.app))
        c.books = vb::valueOr([&] { return vb::CLng(get(get(c.app, u"Workbooks"), u"Count")); }, int32_t(0));
    return c;
}

// Keeps xlApp when its caption already contains captionWord; otherwise takes the running host,
// else creates one. Visible is written in every case, and a failed write (say, no host at all) is
// swallowed.
void makeHost(bool ShowMode, vb::StringView captionWord, vb::StringView progId) {
    // An Empty xlApp gives caption "", so the search always fails and a host is looked for.
    if (textOf(xlApp, u"Caption").find(captionWord) == vb::String::npos) {
        xlApp = running(progId);
        if (!hasObject(xlApp)) xlApp = created(progId);
    }
    vb::resume([&] { let(xlApp, u"Visible", vb::Variant(ShowMode)); });
}

// The WPS build: every run of five digits in its program folder, joined by ",".
vb::String wpsBuild(const vb::String& path) {
    return vb::TextOf(kj::RegExpWithTab(u"[0-9]{5}", path, u",", 1, 1));
}


}  // namespace

// Modes 0 to 3 choose or clear xlApp; any other mode keeps it and only classifies it. The result
// is "EXCEL" or "WPS" by the caption's ending, else "".
vb::String MyClassEnvironment::get_xls(int32_t 自匹配0_Excel1_Wps2_重置3, bool ShowMode) {
    switch (自匹配0_Excel1_Wps2_重置3) {
    case 0: {
        const Candidate excel = candidate(kProcessExcel, kExcelClass);
        const Candidate wps = candidate(kProcessWps, kWpsClass);
        // A new host is tried only when neither runs: Excel first, then WPS. xlApp is assigned
        // only on success, so a host chosen earlier survives a failed creation.
        if (!hasObject(excel.app) && !hasObject(wps.app)) {
            vb::Variant app = created(kExcelClass);
            if (!hasObject(app)) app = created(kWpsClass);
            if (hasObject(app)) xlApp = app;
        } else if (excel.books >= 1) {
            xlApp = excel.app;
        } else if (wps.books >= 1) {
            xlApp = wps.app;
        } else {
            // No workbooks on either side: a running Excel wins, else the running WPS. Mode 0
            // never writes Visible.
            xlApp = hasObject(excel.app) ? excel.app : wps.app;
        }
        break;
    }
    case 1: get_excelApp(ShowMode); break;
    case 2: get_wpsApp(ShowMode); break;
    case 3: xlApp = vb::Variant(); break;
    default: break;
    }
    const vb::String caption = textOf(xlApp, u"Caption");
    if (caption.empty()) return {};
    // Like is case-sensitive and the pattern fixes only the ending, so "报表 - excel" and "Microsoft
    // Excel - 报表.xlsx" both give "".
    if (vb::Like(caption, u"*Excel")) return u"EXCEL";
    if (vb::Like(caption, u"*WPS 表格")) return u"WPS";
    return {};
}

void MyClassEnvironment::get_excelApp(bool ShowMode) { makeHost(ShowMode, u"Excel", kExcelClass); }

void MyClassEnvironment::get_wpsApp(bool ShowMode) { makeHost(ShowMode, u"WPS 表格", kWpsClass); }

// get_xls(0, true) runs first on every call, so the host can change between calls and may be
// created when none runs. Mode 1 gives the kind, 2 the version text, 3 ThisWorkbook's name, 4 all
// three as an array, others "".
vb::Variant MyClassEnvironment::get_EXCEL_or_WPS(int32_t mode) {
    get_xls(0, true);
    // Mode 3 skips the kind check; with no host the name is "".
    if (mode == 3) return textOf(xlApp, u"ThisWorkbook", u"Name");

    const vb::String caption = vb::UCase(textOf(xlApp, u"Caption"));
    const vb::String book = vb::UCase(textOf(xlApp, u"ActiveWorkbook", u"Name"));
    // The active workbook's name is removed first: caption "WPS数据.XLSX - EXCEL" minus "WPS数据.XLSX"
    // leaves " - EXCEL", so the file name cannot pass for WPS.
    const vb::String rest = book.empty() ? caption : vb::Replace(caption, book, u"");
    const bool excel = vb::InStr(rest, u"EXCEL") > 0;
    const bool wps = !excel && vb::InStr(rest, u"WPS") > 0;
    if (!excel && !wps) {
        // With no host, mode 4 still gives an array of three, each Empty.
        if (mode == 4) return vb::Variant(vb::Array::vector({vb::Variant(), vb::Variant(), vb::Variant()}));
        return vb::Variant(u"无法判断");
    }

    // Replace works on substrings: "16.0" becomes "2016以上", while an unlisted version such as
    // "11.0" comes back unchanged.
    auto versionText = [&]() -> vb::String {
        if (excel) {
            vb::String v = textOf(xlApp, u"Version");
            v = vb::Replace(v, u"16.0", u"2016以上");
            v = vb::Replace(v, u"15.0", u"2013");
            v = vb::Replace(v, u"14.0", u"2010");
            return vb::Replace(v, u"12.0", u"2007");
        }
        return wpsBuild(textOf(xlApp, u"Path"));
    };
    const vb::String kind = excel ? u"EXCEL" : u"WPS";
    switch (mode) {
    case 1: return kind;
    case 2: return versionText();
    case 4:
        return vb::Variant(vb::Array::vector(
            {vb::Variant(kind), vb::Variant(versionText()), vb::Variant(textOf(xlApp, u"ThisWorkbook", u"Name"))}));
    default: return vb::Variant(vb::String());
    }
}

// Mode 1 stops screen updates, switches to manual calculation and hides alerts; mode 2 undoes
// this, calculation first; other modes write nothing. Each write has its own resume, so one
// failing member does not stop the rest.
void MyClassEnvironment::set_刷新方式_计算选项(int32_t mode) {
    get_xls(0, true);
    auto set = [](vb::StringView member, vb::Variant value) {
        vb::resume([&] { let(xlApp, member, value); });
    };
    if (mode == 1) {
        set(u"ScreenUpdating", false);
        set(u"Calculation", xlCalculationManual);
        set(u"DisplayAlerts", false);
    } else if (mode == 2) {
        set(u"Calculation", xlCalculationAutomatic);
        set(u"DisplayAlerts", true);
        set(u"ScreenUpdating", true);
    }
}

// Mode 2 returns the executable path. Otherwise the lower-cased path decides: a host executable
// gives true, vb6.exe gives false, anything else "".
vb::Variant MyClassEnvironment::is_Vba(int32_t mode) {
    const vb::String path = platform::currentExecutablePath();
    if (mode == 2) return path;
    const vb::String lower = vb::LCase(path);
    if (lower.find(u"et.exe") != vb::String::npos || lower.find(u"excel.exe") != vb::String::npos)
        return vb::Variant(true);
    // The development environment of the macro language.
    if (lower.find(u"vb6.exe") != vb::String::npos) return vb::Variant(false);
    return vb::Variant(vb::String());
}

// Works only with Excel and never falls back to WPS. On failure a message is shown and xlApp keeps
// what creation returned.
void MyClassEnvironment::xl_getWorkbooks(vb::StringView filePath, bool visible) {
    xlApp = running(kExcelClass);
    if (vb::TypeName(xlApp) != u"Application") xlApp = created(kExcelClass);
    if (vb::TypeName(xlApp) != u"Application") {
        platform::messageBox(u"未能获取Excel对象！", platform::vbOKOnly);
        return;
    }
    vb::resume([&] {
        // This return leaves only the first resume block, so an empty path neither writes Visible
        // nor opens a workbook; listing still follows.
        if (filePath.empty()) return;
        let(xlApp, u"Visible", vb::Variant(visible));
        xlBook = vb::callByName(get(xlApp, u"Workbooks"), u"Open", vb::CallKind::Method,
                                {vb::Variant(filePath)});
    });
    vb::resume([&] {
        xlBookS = get(xlApp, u"Workbooks");
        const int32_t count = vb::CLng(get(xlBookS, u"Count"));
        for (int32_t i = 1; i <= count; ++i) {
            const vb::Variant book = vb::callByName(xlBookS, u"Item", vb::CallKind::Get, {vb::Variant(i)});
            // Items are 1-based but printed from 0: the first workbook shows as "已打开的工作簿 0: …".
            kj::dp(vb::Variant(u"已打开的工作簿 " + vb::CStr(vb::Variant(i - 1)) + u": " + textOf(book, u"Name")));
        }
    });
}

}  // namespace qm
