// The list actions of the window's three lists and of the command-line road: the help of a
// row, and downloading, archiving and opening what a row names.
#include <vector>

#include "assistant/common/my_class_startup.h"
#include "assistant/common/window_refs.h"
#include "assistant/common/wizard_binding.h"
#include "assistant/setup/item_catalogue.h"
#include "assistant/setup/my_class_setup.h"
#include "assistant/setup/my_html_setup.h"
#include "lib/condition/my_class_condition.h"
#include "lib/files/my_folder.h"
#include "lib/files/zip_reader.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/env.h"
#include "platform/launcher.h"
#include "platform/paths.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/object.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::CallKind;
using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// The one message shown whenever an action has no rooted path or no key to work with.
constexpr StringView kNoPath = u"路径不存在！";

// A catalogue entry; a missing key, or a table not built yet, reads as "".
String entry(const Variant& table, const String& key) {
    // Only a Dictionary is read; a CStr that fails on the item also yields "" through valueOr.
    auto* d = table.isObject() ? dynamic_cast<vb::Dictionary*>(table.objectPtr()) : nullptr;
    if (!d) return {};
    const Variant* v = d->find(Variant(key));
    if (!v) return {};
    return vb::valueOr([&] { return vb::CStr(*v); }, String());
}

// Returns everything before the first occurrence of mark, or the whole string when mark is absent;
// e.g. 初始化浏览器(下载pdf文件) cut before "(" gives 初始化浏览器.
String cutBefore(StringView s, StringView mark) {
    const size_t at = s.find(mark);
    return String(at == StringView::npos ? s : s.substr(0, at));
}

// Field `index` of the row split at single blanks, as Split(row, " ") gives them.
std::optional<String> field(StringView row, int32_t index) {
    // Splitting at single blanks keeps empty fields, so " 1.1 验证检测" gives "", "1.1", "验证检测" and
    // field 2 is the item; an index past ubound gives nullopt.
    const vb::Array parts = vb::Split(row, u" ");
    if (index > parts.ubound()) return std::nullopt;
    return vb::TextOf(parts.get(index));
}

bool contains(StringView s, StringView part) { return s.find(part) != StringView::npos; }

// The key of a download-list row: the storage object's name tells the item.
String downloadRowKey(StringView row) {
    // Rows naming none of the special items fall back to the text before the first underscore,
    // then before a full-width parenthesis, with .xlsm removed; e.g. Book_v2.xlsm and Book.xlsm
    // both give Book.
    if (contains(row, u"chrome_installer")) return u"chrome_installer";
    if (contains(row, u"chromedriver")) return u"chromedriver";
    if (row == u"WPS_Setup_15374（正常控制浏览器）.exe") return u"wps安装包";
    if (contains(row, u"chrome-win")) return u"chrome-win";
    return vb::Replace(cutBefore(cutBefore(row, u"_"), u"（"), u".xlsm", u"");
}

String nameOf(const Variant& control) {
    String name;
    // Any error leaves the name empty, so the caller treats the control as none of List1, List2 or
    // List3.
    vb::resume([&] { name = vb::CStr(vb::callByName(control, u"Name", CallKind::Get, {})); });
    return name;
}

// The row at the list's current index; nullopt when there is none or it cannot be read.
std::optional<String> currentRow(const Variant& list) {
    return vb::valueOr(
        [&] {
            // ListIndex is read first and then List at that index; an error in either call gives
            // nullopt through valueOr.
            const Variant index = vb::callByName(list, u"ListIndex", CallKind::Get, {});
            return std::optional<String>(vb::CStr(vb::callByName(list, u"List", CallKind::Get, {index})));
        },
        std::optional<String>());
}

void setHelp(const String& text) {
    // Looks up Label2 on the form from oUF and sets its Caption; errors in either call are
    // swallowed by resume.
    vb::resume([&] {
        const Variant label = vb::callByName(oUF(), u"Controls", CallKind::Get, {Variant(u"Label2")});
        vb::callByName(label, u"Caption", CallKind::Let, {Variant(text)});
    });
}

// A separator row: the locations' "--以下均为本地路径--", the download list's
// "--- 以下为通关程序工作簿 ---…".
bool isSeparator(StringView row) {
    if (contains(row, u"以下均为")) return true;
    size_t at = 0;
    while (at < row.size() && row[at] == u' ') ++at;
    return row.substr(at).starts_with(u"---");
}

String joinedPath(StringView folder, StringView name) {
    if (folder.ends_with(u"\\")) return String(folder) + String(name);
    return String(folder) + u"\\" + String(name);
}

// The names in `folder` containing `name` (case ignored), "~$" files left out: taken
// literally, so that "," ";" or "!" in a downloaded name cannot widen the choice.
std::vector<String> filesContaining(const String& folder, StringView name) {
    std::vector<String> out;
    Variant listed;
    vb::resume([&] { listed = myFolder().get_Filelist(String(folder), 2, u"DateCreated", Variant(), Variant(int16_t(2)), false, false, false, true); });
    // A listing that failed leaves listed Empty, and an unsized array means the folder has no
    // matches; both give an empty result.
    if (!listed.isArray() || !listed.array().isSized()) return out;
    const vb::Array& a = listed.array();
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) {
        const String file = vb::TextOf(a.get(i));
        // InStr with text comparison is a plain substring test with case ignored, which is what
        // keeps special characters in name literal.
        if (vb::InStr(file, name, vb::CompareMethod::Text) > 0) out.push_back(file);
    }
    return out;
}

// Extracts the archive into `target` (made when missing); true only when every entry
// arrived. A refused or damaged archive writes nothing it cannot finish.
bool extractArchive(const String& archive, String target) {
    // Each stage returns false early: a file that cannot be read, an archive that does not open,
    // or a target folder that cannot be made; extraction starts only after all three succeed.
    auto source = zip::fileSource(archive);
    if (!source) return false;
    auto opened = zip::Archive::open(std::move(source));
    if (!opened) return false;
    if (!myFolder().set_新建文件夹(target)) return false;
    auto sink = zip::folderSink(target);
    return sink && opened->extractAll(*sink);
}

void startSystemProgram(StringView folderUnderRoot, StringView argument) {
    // SystemRoot comes from the environment, or is C:\Windows when unset; the program is launched
    // with a normal window and its single argument.
    const String root = platform::getEnv(u"SystemRoot").value_or(u"C:\\Windows");
    platform::launch({joinedPath(root, folderUnderRoot), {String(argument)}, platform::kWindowNormal, false});
}

// key selects the catalogue entries key, key+name, key+path and key+tag for this row.
struct Row {
    String key, copy;  // copy: the current download's file name, "" for none
};

void downloadStep(const Row& r, const String& folder) {
    // Each file in the download folder whose name contains the current copy's name is deleted
    // before the item's link is opened with openURL mode 1. With no folder or no copy nothing is
    // deleted, and with no link nothing is opened.
    if (!r.copy.empty() && !folder.empty())
        for (const String& file : filesContaining(folder, r.copy))
            vb::resume([&] { myFolder().set_Delete_FileFolder(Variant(folder + file)); });
    const String link = entry(DownloadItemTable(), r.key);
    if (!link.empty()) vb::resume([&] { myClassStartup().openURL(link, 1); });
}

void archiveStep(const Row& r, const String& folder) {
    String target = entry(DownloadItemTable(), r.key + u"path");
    const bool package = contains(r.copy, u"Tavrel软件安装包");
    const bool zip = r.copy.ends_with(u".zip");
    // A zipped installation package goes to the root of D: when that drive exists, otherwise C:;
    // any other item uses its key+path entry.
    if (zip && package) target = myFolder().isFolder(u"D:\\") ? u"D:\\" : u"C:\\";
    // A target frozen before the main folder was known is relative: it would land
    // wherever the program happens to run.
    if (!platform::isRootedPath(target)) {
        vb::resume([&] { platform::messageBox(kNoPath); });
        return;
    }
    // A zip is extracted and then deleted only when extraction succeeded; other files are passed
    // to set_path下file处理 with the key+name pattern. The folder opened afterwards is the target, or
    // its Tavrel软件 subfolder for the package.
    if (zip) {
        const String archive = folder + r.copy;
        if (!folder.empty() && extractArchive(archive, target))
            vb::resume([&] { myFolder().set_Delete_FileFolder(Variant(archive)); });
    } else {
        const String pattern = entry(DownloadItemTable(), r.key + u"name");
        if (!pattern.empty() && !folder.empty())
            vb::resume([&] { myFolder().set_path下file处理(String(folder), pattern, String(target), 3, 2); });
    }
    vb::resume([&] { myFolder().open_文件文件夹(package ? joinedPath(target, u"Tavrel软件") : target); });
}

void openLocation(const Row& r) {
    // An empty key gets the no-path message. Two keys start system panels directly; any other key
    // is looked up in LocationTable, and http locations open in the browser while everything else
    // goes to open_文件文件夹.
    if (r.key.empty()) {
        vb::resume([&] { platform::messageBox(kNoPath); });
        return;
    }
    // The system's own panels, started directly: no shell reads the key.
    if (contains(r.key, u"卸载程序面板")) {
        vb::resume([&] { startSystemProgram(u"System32\\control.exe", u"appwiz.cpl"); });
        return;
    }
    if (contains(r.key, u"设置默认应用")) {
        vb::resume([&] { startSystemProgram(u"explorer.exe", u"ms-settings:defaultapps"); });
        return;
    }
    const String location = entry(LocationTable(), r.key);
    if (location.starts_with(u"http"))
        vb::resume([&] { myClassStartup().openURL(location, 1); });
    else
        vb::resume([&] { myFolder().open_文件文件夹(location); });
}

void openNewestWorkbook(const Row& r, int16_t action) {
    bool baseData = false;
    vb::resume([&] { baseData = vb::CBool(kj::IsMatchAnyParam(Variant(r.key), Variant(u"基础数据表"), int16_t(2))); });
    // The base-data table is looked for in C:\.zolv and every other workbook in the main folder.
    const String folder = baseData ? String(u"C:\\.zolv") : MainFolderPath();
    // Without a main folder the search would ask for a folder, or look where the program runs.
    if (!platform::isRootedPath(folder)) {
        vb::resume([&] { platform::messageBox(kNoPath); });
        return;
    }
    String name;
    // The newest match for key.xlsb is tried first, then the bare key; action 6 opens the workbook
    // with wps.exe, any other action with excel.exe.
    for (const String& text : {r.key + u".xlsb", r.key}) {
        vb::resume([&] {
            name = vb::TextOf(myFolder().get_文件名_按日期数字判断(String(folder), text, Variant(int16_t(1)), 6, 2, true, 2, 1));
        });
        if (!name.empty()) break;
    }
    if (name.empty()) return;
    vb::resume([&] {
        myClassStartup().open_Application(joinedPath(folder, name), u"", u"", 1, action == 6 ? u"wps.exe" : u"excel.exe");
    });
}

}  // namespace

Variant MyClassSetup::form_列表框点击处理qmHelper(const Variant& ele, int16_t mode) {
    // Modes 2 to 7 map to the actions of form_列表框点击处理qmHelper_2 with an empty text: 2→4, 3→3, 4→2,
    // 5→5, 6→6, 7→7; modes other than 1 to 7 do nothing.
    static const int16_t actions[8] = {0, 0, 4, 3, 2, 5, 6, 7};
    if (mode >= 2 && mode <= 7) {
        Variant noItem{String()};
        form_列表框点击处理qmHelper_2(noItem, actions[mode], ele);
        return {};
    }
    if (mode != 1) return {};
    const String row = currentRow(ele).value_or(String());
    // A row of blanks only, or no readable current row, just clears the help.
    if (vb::Replace(row, u" ", u"").empty()) {
        setHelp(String());
        return {};
    }
    setHelp(String());
    const String name = nameOf(ele);
    String key, help;
    // List1 takes field 2 cut before an ASCII parenthesis, List2 field 1 cut before a full-width
    // one; e.g. " 3.1 初始化浏览器(下载pdf文件)" gives key 初始化浏览器 and help from 初始化浏览器tag.
    if (name == u"List1") {
        key = cutBefore(field(row, 2).value_or(String()), u"(");
        help = entry(ConfigItemHelp(), key + u"tag");
    } else if (name == u"List2") {
        key = cutBefore(field(row, 1).value_or(String()), u"（");
        help = entry(LocationTable(), key + u"tag");
    } else if (name == u"List3") {
        key = downloadRowKey(row);
        help = entry(DownloadItemTable(), key + u"tag");
    }
    setHelp(u"○ " + key + u"：\n" + vb::Replace(help, u"<br>", u"\n"));
    return {};
}

Variant MyClassSetup::form_列表框点击处理qmHelper_2(Variant& text, int16_t action, const Variant& list) {
    // The catalogue is built first so the tables are filled. Rows then come from the text alone
    // when no list is given; otherwise from the selected rows when form_listbox选择项 reports a count
    // above zero in element 3, with their texts in element 4; otherwise from the current row.
    vb::resume([&] { myClassSetup().get_qmHelper初始参数(); });

    std::vector<String> rows;
    const bool hasList = list.isObject() && !list.isNothing();
    if (!hasList) {
        String item;
        vb::resume([&] { item = vb::CStr(text); });
        if (item.empty()) return {};
        rows.push_back(item);
    } else {
        Variant chosen;
        vb::resume([&] { chosen = myClassStartup().form_listbox选择项(list, 1, Variant::missing(), 0); });
        if (chosen.isArray() && vb::CLng(chosen.array().get(3)) > 0) {
            const vb::Array& texts = chosen.array().get(4).array();
            for (int32_t i = texts.lbound(); i <= texts.ubound(); ++i) rows.push_back(vb::TextOf(texts.get(i)));
        } else if (auto row = currentRow(list)) {
            rows.push_back(*row);
        }
    }
    const bool downloadRows = hasList && nameOf(list) == u"List3";

    String folder;
    bool needsFiles = true;
    vb::resume([&] {
        String joined;
        for (size_t i = 0; i < rows.size(); ++i) joined += (i ? u"||" : u"") + rows[i];
        // The rows are joined with || and checked in one call; when that check reports no file
        // path involved, no download folder is asked for.
        needsFiles = !myClassSetup().is_qm项目不涉文件路径(joined);
    });
    if (needsFiles && (action == 1 || action == 2 || action == 3)) {
        // Only actions 1 to 3 use the download folder; action 2 passes 2 to
        // GetChromeDownloadFolder and the others pass 1.
        vb::resume([&] { folder = kj::GetChromeDownloadFolder(u"\\", action == 2 ? 2 : 1); });
        // A cancelled choice gives the bare suffix: no folder is known.
        if (!platform::isRootedPath(folder)) folder.clear();
    }

    for (const String& rowText : rows) {
        if (isSeparator(rowText)) continue;
        Row r;
        if (downloadRows) {
            // Download-list rows take their key from the file name. Other rows take the second
            // blank-separated field cut before a full-width parenthesis, or fall back to text when
            // there is no such field.
            r.key = downloadRowKey(rowText);
        } else {
            vb::resume([&] { r.key = vb::CStr(text); });
            if (auto second = field(rowText, 1)) r.key = cutBefore(*second, u"（");
        }
        // text is set to each row's key, which returns the last key to the caller and is the
        // fallback for the next row.
        text = Variant(r.key);

        if ((action == 1 || action == 2 || action == 3) && !folder.empty()) {
            // The current copy is the first name in the listing that matches the key+name pattern;
            // without a folder or a pattern it stays empty.
            const String pattern = entry(DownloadItemTable(), r.key + u"name");
            if (!pattern.empty())
                vb::resume([&] {
                    const Variant listed = myFolder().get_Filelist(String(folder), 2, u"DateCreated", Variant(pattern),
                                                                  Variant(int16_t(2)), false, false, false, true);
                    if (listed.isArray() && listed.array().isSized() && !listed.array().empty())
                        r.copy = vb::TextOf(listed.array().get(listed.array().lbound()));
                });
        }

        switch (action) {
            case 1:
                downloadStep(r, folder);
                break;
            case 2:
                archiveStep(r, folder);
                break;
            case 3:
                downloadStep(r, folder);
                archiveStep(r, folder);
                break;
            case 4:
                openLocation(r);
                break;
            case 5:
                vb::resume([&] { myFolder().open_文件文件夹(entry(DownloadItemTable(), r.key + u"path")); });
                break;
            case 6:
            case 7:
                openNewestWorkbook(r, action);
                break;
            default:
                break;
        }
        // Each row is followed by a 500 ms wait on the wait clock, which the tests replace with a
        // fake clock.
        platform::waitClock().sleep(500);
    }
    return {};
}

void bindListRoutines() {
    WizardBinding& b = wizardBinding();
    // Both routines are installed into the wizard binding through the myClassSetup instance, with
    // their return values dropped.
    b.form_列表框点击处理qmHelper = [](const Variant& list, int16_t mode) {
        myClassSetup().form_列表框点击处理qmHelper(list, mode);
    };
    b.form_列表框点击处理qmHelper_2 = [](Variant& text, int16_t action, const Variant& list) {
        myClassSetup().form_列表框点击处理qmHelper_2(text, action, list);
    };
}

}  // namespace qm
