// The set-up part of MyClass: the members of the system's central class that belong to the
// installation road, with the catalogue it works from, the actions of the window's lists
// and the check that fetches a missing workbook. One process-wide instance, myClassSetup();
// the assistant assembles MyClass from this part and the others.
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class MyClassSetup {
public:
    MyClassSetup() = default;
    MyClassSetup(const MyClassSetup&) = delete;
    MyClassSetup& operator=(const MyClassSetup&) = delete;

    // ---- The Windows generation (os_generation.cpp) ----

    // Which Windows this is, for the choice of the browser packages: 1 its name, 2 its
    // family ("WIN10"), 3 its bit width ("64"), 4 the office suite's ("32"); 5 whether it is
    // an old one (WIN7, WIN8, WIN8.1) of 32 bits, 6 an old one of 64 bits, 7 a new one
    // (WIN10, WIN11) of 64 bits; 8 the bit width followed by "WIN7" for an old one or
    // "WIN10" for a new one ("64WIN10"); 9 the whole detail array of get_OS详细信息. Empty
    // for every other mode.
    vb::Variant GetOSGeneration(int32_t mode);

    // ---- The web server's file list (server_list.cpp) ----

    // The maker's web server's list of files: Array(names, sizes), the sizes as the list
    // gives them ("" for a line without one), in list order. The list is fetched anew into
    // the main folder's program\other\list.txt (the old copy deleted first); with
    // `刷新服务器清单` the server's refresh page is opened first and given 500 ms. Only plain
    // file names are kept. `name_`: keywords separated by ",", each keeping the entries
    // whose names contain it (case ignored), keyword by keyword, so that an entry two
    // keywords match comes twice; when they keep nothing both lists are Empty. A list that
    // cannot be fetched or read gives two empty lists.
    vb::Variant get_服务器文件名称list(vb::StringView name_ = u"", bool 刷新服务器清单 = false);

    // ---- The browser's Preferences, older editor (chrome_preferences_editor.cpp) ----

    // MyHTMLSetup::set_chrome配置文件修改's modes 1 to 10, setting members inside the
    // objects rather than replacing the objects (parents made when missing): 3, 4
    // profile.default_content_setting_values.popups; 5 download.default_directory,
    // .directory_upgrade and .prompt_for_download (download_bubble untouched); 6
    // plugins.always_open_pdf_externally; 10 sync.data_type_status_for_sync_to_signin.
    // bookmark_bar = true; each step followed by 100 ms. An unreadable file is not logged;
    // nothing is written then. Mode 11 and above change nothing but still end the browser.
    vb::Variant set_chrome配置文件修改(vb::StringView nameS, vb::StringView valueS, int16_t No);

    // ---- The browser's shortcut, update lock and download-and-archive (chrome_setup.cpp) ----

    // Writes the desktop's "Google Chrome.lnk" (replacing one there): chrome.exe in
    // `startpath` with the DevTools port and the user-agent switch, working in `startpath`,
    // window normal, no hot key; then asks the user to pin it to the taskbar. An empty
    // `startpath` becomes the installed browser's folder (the recommended one when none is
    // installed) with its final backslash, written back. A link that cannot be written
    // raises (number 75, the system's reason as description).
    void set_chrome快捷方式(vb::String& startpath);
    void set_chrome快捷方式(vb::String&& startpath = u"");
    // Makes the folders "Update" and "GoogleUpdater" in the standard browser's Google folder
    // where missing and locks each against everyone, so that the browser cannot update
    // itself. Nothing without a Google folder; never raises, and a refused lock goes unseen.
    void set_chrome升级文件夹权限();
    // Opens the http(s) address `downUrl` in the browser, waits up to `waitTime` seconds for
    // `name_` to be complete in its download folder, then moves (`No` 1) or copies (2) it
    // into `targetPath`, replacing a file there, and waits again as long for it there.
    // `targetPath`: "mainPath" the main folder, "zolv" "C:\.zolv\", "selenium" the
    // SeleniumBasic folder (each written back), else a folder. `No2` 2 answers True at once
    // when the target file is there already. Whether the target file is there at the end;
    // False without starting anything for any other address or a name that is no plain
    // file name. Never raises.
    bool set_chrome下载并归档文件(vb::StringView downUrl, vb::StringView name_, vb::String& targetPath,
                                   int32_t waitTime = 5, int16_t No = 1, int16_t No2 = 1);
    bool set_chrome下载并归档文件(vb::StringView downUrl, vb::StringView name_, vb::String&& targetPath,
                                   int32_t waitTime = 5, int16_t No = 1, int16_t No2 = 1);

    // ---- The main folder's questions (main_folder_question.cpp) ----

    // `No` 1: whether the main folder `path` exists. When it does not, the user is asked
    // whether to download the installation package: on Yes an installation package already
    // on the desktop, D:\ or C:\ is offered first (No to that answers false at once), then
    // the package is downloaded and unpacked; on No a minimal folder is made (with
    // "program\workbooks" and "program\.zolv") and the assistant itself downloaded into
    // it. The answer is whether the folder exists afterwards. `No` 2: whether `path`program holds an installer
    // of SeleniumBasic, of Chrome and of the MySQL connector. Other `No`: false. `path`
    // gets its one final "\" (also in the caller's variable).
    bool set_Tavrel软件主目录判断(vb::String& path, int16_t No_判断path是否存在1_判断path下是否实际安装包2);
    bool set_Tavrel软件主目录判断(vb::String&& path, int16_t No_判断path是否存在1_判断path下是否实际安装包2);

    // Whether the configuration item needs neither the main folder nor a package file: its
    // name contains (case ignored) one of the browser start switch, the update lock and the
    // registration of the library.
    bool is_qm项目不涉文件路径(vb::StringView itemName);

    // ---- The runtime packages' installation (app_setup.cpp) ----

    // Installs one runtime package (SetupPackageNo `No`): 1 Chrome (the Chrome for Testing
    // set-up when the package folder holds "chrome-win64", unpacked from "chrome-win64.zip"
    // when needed), 11 Chrome 109, 2 SeleniumBasic, 3 the MySQL connector, 4 the WPS macro
    // plug-in, 5 Visual C++ 2015, 7 WPS 15374: the newest installer of the main folder's
    // "program\" is first brought up to date from the bucket, looked up again, and run in a
    // normal window, waited for. 6 and 61 copy the driver (61 the 109 one) into the
    // SeleniumBasic folder; 8 copies "program\.zolv" to C:\.zolv; 0 and other numbers run
    // `fullpathname` itself. With `bl` an old Windows (not WIN10/WIN11 of 64 bits) gets 11
    // for 1 and 61 for 6 (written back). `fullpathname` gets the package's path. False when
    // the package is missing (with `无源文件提示1不提示2` 1 after a message), when the
    // installer cannot start, when the driver did not arrive whole, and for 8 when C:\.zolv
    // is missing afterwards.
    bool appSetup(vb::String& fullpathname, int16_t 无源文件提示1不提示2, int16_t& No, bool bl = true);
    bool appSetup(vb::String&& fullpathname, int16_t 无源文件提示1不提示2, int16_t&& No, bool bl = true);

    // ---- The catalogue (item_catalogue.cpp) ----

    // Builds the catalogue into its globals (item_catalogue.h): the welcome text, the lists'
    // rows and the wizard's items anew, the tables' missing entries (paths as the first
    // build of the run found them), and, while the window is up, MainFolderPath: the main
    // folder found, or, when there is none, the recommended one with the offer (once per run)
    // of the installation package or a minimal folder; later builds without a folder leave
    // it "". Each step goes on past a failure. An array 1 To 11: 1 the configuration
    // rows, 2 the numbered items, 3 ConfigItemHelp, 5 the location rows, 6 LocationTable,
    // 10 the download names, 11 DownloadItemTable; the rest Empty.
    vb::Variant get_qmHelper初始参数();

    // ---- The list dispatcher and the item executor (list_dispatch.cpp) ----

    // Mode 1 shows the help of `ele`'s current row in Label2 of oUF's window ("○ ", the key,
    // "：", a line feed, the help); a blank row empties it. Modes 2 to 7 hand `ele` to the
    // executor with actions 4, 3, 2, 5, 6 and 7. Other modes do nothing. Empty.
    vb::Variant form_列表框点击处理qmHelper(const vb::Variant& ele, int16_t mode);

    // Carries out `action` for the chosen rows of the list `list` (its checked rows, else its
    // current row) or, without a list, for the item `text`: 1 download, 2 archive, 3 both,
    // 4 open the location, 5 open the archive folder, 6/7 open the newest dated workbook with
    // wps.exe/excel.exe, waiting for it. Rebuilds the catalogue first; each row's key is
    // written into `text`; separator rows are skipped; 500 ms pass after each row. Its one
    // message is "路径不存在！" (no key to open, or a target that is not a full path).
    // Every step goes on past a failure. Empty.
    vb::Variant form_列表框点击处理qmHelper_2(vb::Variant& text, int16_t action, const vb::Variant& list);

    // ---- The workbook check (workbook_check.cpp) ----

    // Makes sure a workbook is open: `No4` a preset (1 the base-data workbook, 2/3/10 the
    // import templates, 4–9, 11, 41 the maker's programs) or 0 for `wb_name` in `path`
    // ("this", "active", "zolv" as the whole path name those folders); the newest copy on
    // disk by its eight-digit date is opened, and for presets 1, 2, 3 and 10 a missing one is
    // first brought from the store by the update routine (into the item's folder, which
    // `path` then names).
    bool get工作簿名校验模块(vb::String& path, vb::String& wb_name, int16_t No = 2, int16_t No2 = 2,
                            int32_t No3 = 1, int16_t No4 = 0);
};

// The one process-wide instance, created on first use.
MyClassSetup& myClassSetup();

// Binds the dispatcher and the executor into the wizard binding, where the window's
// buttons and the command-line runner reach them. The start-up calls it once.
void bindListRoutines();

}  // namespace qm
