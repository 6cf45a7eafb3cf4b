// The environment part of MyClass: the members of the system's central class that tell
// what the computer runs (processes, the spreadsheet host), with the process-wide host
// objects xlApp, xlBook and xlBookS. The assistant assembles MyClass from this part and the
// parts of the other subsystems; this part has one process-wide instance,
// myClassEnvironment().
#pragma once

#include <cstdint>

#include "runtime/variant.h"

namespace qm {

// ProcessCode: the image names the system asks for by number.
enum ProcessCode : int32_t {
    kProcessChrome = 1,          // "chrome.exe"
    kProcessExcel = 2,           // "EXCEL.EXE"
    kProcessWps = 3,             // "wps.exe"
    kProcessCardService = 4,     // "CnEport.Pub.WebSocketServer.exe"
    kProcessPhantomJs = 5,       // "phantomjs.exe"
    kProcessIe = 6,              // "iexplore.exe"
    kProcessChromeDriver = 7,    // "chromedriver.exe"
};
// The image name of a ProcessCode; "" for 0 and every other value.
vb::String processCodeName(int32_t code);

// The spreadsheet host in use (an Application object, or Empty), the workbook opened last
// by xl_getWorkbooks and the Workbooks collection it fetched. Emptying them drops the
// reference only: the host application keeps running.
extern vb::Variant xlApp;
extern vb::Variant xlBook;
extern vb::Variant xlBookS;

class MyClassEnvironment {
public:
    MyClassEnvironment() = default;
    MyClassEnvironment(const MyClassEnvironment&) = delete;
    MyClassEnvironment& operator=(const MyClassEnvironment&) = delete;

    // ---- Process inspection and the spreadsheet host ----

    // Whether a process whose image name matches `name_` runs, compared under the
    // MatchType `No` in lower case. An empty `name_` takes the ProcessCode's image name
    // (written back). `wait` above 0: tests again every 200 ms, letting the window handle
    // its messages, until found or `wait` seconds have passed. Never raises.
    bool 判断进程是否存在(vb::String& name_, int32_t chrome1_excel2_wps3_单一卡控件4_无头浏览器5_ie浏览器6_chromedriver7,
                         int32_t No = 1, int32_t wait = 0);
    // Mode `No` 1: whether a process matches `ProcessName` under the MatchType `No2`
    // (a truth value). Mode 2: the image names that contain it (every name when it is
    // empty), as a String() from 0, or Empty when none. A ProcessCode `No3` of 1 to 7
    // replaces `ProcessName` (written back). Empty when no snapshot can be taken.
    // Errors of the matcher reach the caller.
    vb::Variant ProcessInfo(vb::String& ProcessName, int32_t No = 1, int32_t No2 = 1, int32_t No3 = 0);

    // Chooses the host and keeps it in xlApp: mode 0 the running one (the one with
    // workbooks first, Excel before WPS; when none runs, a new Excel, else a new WPS),
    // 1 Excel, 2 WPS, 3 reset. Answers "EXCEL", "WPS" or "" from xlApp's caption.
    vb::String get_xls(int32_t 自匹配0_Excel1_Wps2_重置3 = 0, bool ShowMode = true);
    // Makes xlApp an Excel (a WPS) application, the running one or a new one, and sets
    // its Visible to ShowMode.
    void get_excelApp(bool ShowMode = true);
    void get_wpsApp(bool ShowMode = true);
    // Mode 1 "EXCEL"/"WPS", 2 the version ("2016以上", "2013", …; WPS: its build), 3 the name
    // of ThisWorkbook, 4 the three as an array (0 to 2); "无法判断" when the host cannot be
    // told (mode 4: three empty values).
    vb::Variant get_EXCEL_or_WPS(int32_t 返判断字符串1返版本号2_返this工作簿名3_返前三项一维数组4 = 1);
    // Mode 1: ScreenUpdating off, manual calculation, no alerts; mode 2 the reverse.
    void set_刷新方式_计算选项(int32_t 禁止刷新手动计算屏蔽警告1恢复刷新自动计算恢复警告2);
    // Mode 2: this process's executable path. Other modes: true inside a spreadsheet host
    // ("et.exe", "excel.exe"), false in the development environment, "" elsewhere.
    vb::Variant is_Vba(int32_t 返布尔值1_返当前进程路径2 = 1);
    // Excel only: attaches xlApp to the running Excel (else a new one), opens `filePath`
    // into xlBook when given, and keeps the Workbooks collection in xlBookS.
    void xl_getWorkbooks(vb::StringView filePath = {}, bool visible = true);

    // ---- end of the process inspection and host group ----



    // ---- Process lists and ending processes ----

    // The processes whose image name equals (精确匹配1模糊匹配2 = 1) or contains (2) `text`,
    // case ignored, every character literal ("%", "_", "[" are no wildcards); an empty
    // `text` takes the code's image name (1 chrome, 2 Excel, 3 WPS, 4 the card service, 5
    // msedge, 6 opera, 7 360chrome, 8 firefox, 9 iexplore; written back), code 0 every
    // process whatever `text` says. Form 1: the full
    // path of the first one; 2: its folder; 3: (1 To 3) the lists of names, paths ("" where
    // unreadable) and ids. Empty (form 3: three Empty parts) when none runs.
    vb::Variant get_Process进程_可筛选(vb::String& text, int32_t 精确匹配1模糊匹配2 = 1,
                                      int32_t 所有进程0_chrome1_excel2_wps3_单一卡控件4_msedge5_opera6_360chrome7_firefox8_ie9 = 0,
                                      int32_t 返完整路径1安装路径2_返名称路径id嵌套子数组3 = 1);
    vb::Variant get_Process进程_可筛选(vb::String&& text, int32_t 精确匹配1模糊匹配2 = 1,
                                      int32_t 所有进程0_chrome1_excel2_wps3_单一卡控件4_msedge5_opera6_360chrome7_firefox8_ie9 = 0,
                                      int32_t 返完整路径1安装路径2_返名称路径id嵌套子数组3 = 1);

    // ---- end of the process lists group ----



    // ---- Process command lines and ending processes (process_control.cpp) ----
    //
    // Names are tested as get_Process进程_可筛选 tests them: equal or contained, case
    // ignored, every character literal. Processes end by id through the platform's
    // processes, each checked again under its image name first (ids are reused).

    // The command lines of the processes named `proc` (equal, case ignored) that hold `arg`:
    // "remote-debugging-port=9222" exactly as written, any other `arg` as a MatchParam of
    // MatchType 2 (contains, case ignored, "," any piece). An empty `proc` takes the code's
    // name (1 chrome, 2 Excel, 3 WPS, 4 the card service, 5 iexplore, 6 chrome with `arg` set
    // to "remote-debugging-port=9222"; written back). `No` 1: the lines as a String() from 0,
    // Empty when none; otherwise whether one matched. Unreadable lines count as empty. The
    // lines may hold secrets: callers never log them.
    vb::Variant get_Process进程启动参数(vb::String& arg, int32_t chrome1_excel2_wps3_单一卡控件4_ie5_chrome筛监听参数6,
                                        vb::String& proc, int32_t No = 1);
    vb::Variant get_Process进程启动参数(vb::String&& arg, int32_t chrome1_excel2_wps3_单一卡控件4_ie5_chrome筛监听参数6,
                                        vb::String&& proc, int32_t No = 1);
    // (1 To 7): 1-3 the names, paths (Null where unreadable) and ids of all processes, 4-6
    // those of the processes whose name equals (精确匹配1模糊匹配2 = 1) or contains (2) `text`,
    // 7 their number (Empty when none); lists from 0, Empty when empty, in listing order. An
    // empty `text` takes the code's name (1 chrome, 2 Excel, 3 WPS, 4 the card service, 5
    // iexplore; written back). `No` 8 ends the selected processes by id, 9 all but the last;
    // both leave this process alone and end nothing when the name is still empty.
    vb::Variant get_Process进程(vb::String& text, int32_t 精确匹配1模糊匹配2 = 1, int32_t chrome1_excel2_wps3_单一卡控件4_ie5 = 0,
                                int32_t No = 0);
    vb::Variant get_Process进程(vb::String&& text, int32_t 精确匹配1模糊匹配2 = 1, int32_t chrome1_excel2_wps3_单一卡控件4_ie5 = 0,
                                int32_t No = 0);
    // Whether a process whose name equals (`No` 1) or contains (2) `name_` runs when the
    // call returns. `No2` 1 first ends them by id, this process last when it matches (the
    // call then does not return), testing again every 400 ms for about a second; a process
    // that refuses leaves the answer true. An empty `name_` takes the code's name (1 chrome,
    // 2 Excel, 3 WPS, 4 the card service, 5 phantomjs, 6 iexplore; written back); a name
    // still empty ends nothing. Sleeps without handling window messages.
    bool set_按进程名结束进程(vb::String& name_, int32_t chrome1_excel2_wps3_单一卡控件4_phantomjs5_ie浏览器6 = 0,
                              int32_t No = 1, int32_t No2 = 1);
    bool set_按进程名结束进程(vb::String&& name_, int32_t chrome1_excel2_wps3_单一卡控件4_phantomjs5_ie浏览器6 = 0,
                              int32_t No = 1, int32_t No2 = 1);

    // ---- Windows facts and adapter rates (os_info.cpp) ----

    // (1 To 13): 1 the Windows name (Caption), 2 its family ("WIN7", "WIN8", "WIN8.1",
    // "WIN10", "WIN11"; "WIN7" when none is named), 3 Version, 4 the first two characters of
    // OSArchitecture, 5 the number 32 (the office suite's bit width), 6 COMPUTERNAME, 7
    // USERNAME, 8 Name, 9 CountryCode, 10 BuildNumber, 11 Primary, 12 ProductType, 13
    // SerialNumber. A fact that cannot be read is Empty. Never raises.
    vb::Variant get_OS详细信息();
    // 1 the Windows name, 2 COMPUTERNAME, 3 USERNAME, 4 the bit width, 5 "32", 6 the family;
    // "" for every other code.
    vb::String get_获取系统信息(int32_t OS名称1计算机名2当前用户名3系统位数4office位数5OS俗称6);
    // The send and receive rates of the network adapters (loopback left out), from two
    // readings of their counters a second apart, each converted by get_文件大小换算 from
    // bytes to the unit `No` (1 B, 2 KB, 3 MB, 4 GB, 5 automatic), with the unit when `bl`.
    // Mode 1: (name, up, down) of the first adapter; other modes a list from 0 of them, one
    // per adapter. Empty without adapters. Raises 440 when the counters cannot be read.
    vb::Variant get_获取上传下载流量(int32_t 返首网卡一维数组1_返所有网卡一维嵌套数组2 = 1, int32_t No = 5, bool bl = true);

    // ---- end of the process control and facts group ----

    // ---- The installed-software inventory (installed_apps.cpp) ----

    // What the registry says is installed: the direct subkeys of App Paths and
    // StartMenuInternet (HKLM, then HKCU) and of the Uninstall keys (HKLM's 64-bit view, HKLM's
    // WOW6432Node, HKCU, HKLM's Installer\UserData), as rows of name, version, install location,
    // publisher, uninstall command (cleaned to a path) and source ("SpecialKeys" or
    // "RegistryKeys"). An uninstall entry counts when it has a name, is no system component (a
    // text "1") nor a security update, and one of its path values names something that
    // exists. `arg` filters the names and `arg2` the versions under the MatchType `No` ("!"
    // as `arg2`: any version); an InstalledItemNo `No2` of 1 to 6 replaces `arg` (written
    // back). Mode 1: the rows (a table from 1, sorted by name when `sort` is not 0), Empty when
    // none; 2: whether a row passes the filters (the first one ends the scan); 3, 4, 5: the
    // first row's version, install location or uninstall command; other modes Empty. Only
    // REG_SZ values are read. Never raises.
    vb::Variant get_获取计算机安装应用_注册表(vb::String& arg, int32_t 返数组1_返arg是否安装2_返版本号3_返安装路径4_返卸载路径5 = 1,
                                              int16_t sort = 0, const vb::String& arg2 = {}, int16_t No = 2,
                                              int16_t No2 = 0);
    vb::Variant get_获取计算机安装应用_注册表(vb::String&& arg, int32_t 返数组1_返arg是否安装2_返版本号3_返安装路径4_返卸载路径5 = 1,
                                              int16_t sort = 0, const vb::String& arg2 = {}, int16_t No = 2,
                                              int16_t No2 = 0);

    // ---- end of the inventory group ----

    // ---- System folders and Chrome for Testing (system_folders.cpp) ----

    // The Windows folders and the user's shell folders, indexed 1 to 22 by SystemFolderIndex:
    // 1 Windows, 2 system, 3 temporary, 4 desktop, 5 Send To, 6 and 7 documents, 8 start-menu
    // programs, 9 start-up, 10 start menu, 11 favourites, 12 recent, 13 network shortcuts,
    // 14 fonts, 15 cookies, 16 history, 17 temporary internet files, 18 templates, 19 the
    // profile's AppData folder, 20 printer shortcuts, 21 the local application-data folder
    // (the history folder's text before "Microsoft"), 22 always empty. Each ends with one
    // backslash; a folder that cannot be resolved is the empty text.
    vb::Variant get_常用系统文件夹路径();

    // Whether Chrome for Testing is in use: a chrome.exe in the first entry of "C:\.zolv"
    // whose name contains "chrome-win", and its profile folder (AppData\Local\Google\Chrome
    // for Testing). When only the profile is missing, that chrome.exe is started once so that
    // it makes one, and the profile is looked for again 800 ms later. Mode 1: the decision;
    // mode 2: the array 0 to 5 (the decision, the browser folder, the user-data root, the
    // Default profile folder twice, the browser folder's name), for the standard Chrome from
    // its install folder; other modes Empty, with nothing started.
    vb::Variant is_ChromeForTesting(int32_t 返布尔值1返子数组2 = 1);

    // ---- end of the system folders group ----

    // ---- Install and working paths (install_paths.cpp, working_paths.cpp) ----

    // Where a program or folder the set-up works with lies (InstallPathKind `kind`): 1 the
    // browser program, 11 its folder, 2 SeleniumBasic, 3 the browser's installation folder
    // (Chrome for Testing's base folder first), 31 the standard Chrome's, 4 the main
    // software folder "Tavrel软件" (an empty candidate met on the way is deleted), 41 its
    // drive's root, 5 the browser's download folder, 6 wps.exe, 7 WPS's ksomisc.exe, 8
    // "C:\.zolv", 9 the desktop; any other kind: the first file (文件1文件夹2 1) or folder
    // (2) named (No 1) or containing (No 2) `Name` below `path_搜索目录` ("" becomes "C:\",
    // written back with its final "\"). No 3 answers the recommended place at once. `bl`:
    // the recommended place when nothing is found; `bl2`: create that folder (one level)
    // when missing; No2 1: a folder result ends with one "\". A text; never raises.
    vb::Variant get_常用App安装路径(int16_t kind, vb::String& path_搜索目录, vb::StringView Name = u"",
                                    int16_t 文件1文件夹2 = 1, int16_t No = 1, int16_t No2 = 1, bool bl = false,
                                    bool bl2 = false);
    vb::Variant get_常用App安装路径(int16_t kind, vb::String&& path_搜索目录 = u"", vb::StringView Name = u"",
                                    int16_t 文件1文件夹2 = 1, int16_t No = 1, int16_t No2 = 1, bool bl = false,
                                    bool bl2 = false);

    // The working paths (WorkPathIndex): 1 the browser's installation folder, 2 chrome.exe,
    // 3 SeleniumBasic, 4 "C:\.zolv", 5 the main software folder, 6 the download folder the
    // browser's Preferences record (one final "\" removed); 10 all six (1 To 6), 11 the
    // same behind their labels; 7 to 9 and 12 and above the six empty; 0 and below "".
    // `bl`: recommended places instead of ""; `bl2` (which sets the caller's `bl`) creates
    // the folder of 1, 3, 4, 5 or 6 when missing, and with 5 its "program" folder.
    vb::Variant get_常用Tavrel软件路径(int16_t index, bool& bl, bool bl2 = false);
    vb::Variant get_常用Tavrel软件路径(int16_t index, bool&& bl = false, bool bl2 = false);
    // The default folder of a download catalogue item, by its number or by its name; "".
    vb::Variant get_常用软件默认保存路径(const vb::Variant& arg);
    // Whether the main folder's "program" folder holds two or more of the runtime packages
    // (names containing "SeleniumBasic", "chrome_installer" or "chrome-win").
    bool is_有效Tavrel主目录();
    // The name of the base-data workbook in "C:\.zolv" (the one with the largest group of
    // four digits); "".
    vb::Variant get_基础数据表文件名称();

    // ---- end of the install and working paths group ----

};

// The one process-wide instance, created on first use.
MyClassEnvironment& myClassEnvironment();

// ---- The installed-software inventory (installed_apps.cpp) ----
namespace kj {
// The inventory as the other modules call it: get_获取计算机安装应用_注册表 of the process-wide
// instance with the same arguments (`arg` written back as there).
vb::Variant GetInstalledAppsFromRegistry(vb::String& arg, int32_t mode, int16_t sort, const vb::String& arg2,
                                         int16_t No, int16_t No2);
vb::Variant GetInstalledAppsFromRegistry(vb::String&& arg, int32_t mode, int16_t sort, const vb::String& arg2,
                                         int16_t No, int16_t No2);
}  // namespace kj
// ---- end of the inventory group ----

// ---- The main folder and the browser's Preferences (working_paths.cpp, chrome_preferences.cpp) ----

// The main software folder with its final "\" and a sub-folder (1 "program\", 2
// "program\workbooks\", 3 "program\.zolv\", other values nothing): mode 1 the folder
// found ("" when none, so that the bare sub-folder remains), mode 2 the folder found or the
// recommended one (created with `create`). Other modes: "". Offers no download.
vb::String GetMainFolderPathNoDownload(int16_t mode, int16_t sub, bool create = false);

// The tree parsed from the browser's Preferences by the last read (Empty when the file was
// missing or not JSON).
extern vb::Variant PreferencesDict;
// The browser's Preferences file: `kind` 1 Chrome for Testing's when it is in use, else (and
// for 0) the standard Chrome's. Every mode below 6 but 4 first reads the file (UTF-8) into
// `text` ("" when unreadable) and answers: 1 the text, 2 its tree (Nothing when it is not
// JSON), 3 Array(text, tree), 5 extensions.last_chrome_version (Empty when missing), the
// others Empty. Mode 4 writes a non-empty `text` as the whole file (UTF-8 with its mark),
// only into a profile folder that exists, and answers Empty. Mode 6 answers the profile
// folder with its final "\", reading nothing. Modes above 6: Empty.
vb::Variant EditChromePreferences(int16_t mode, int16_t kind, vb::String& text);
// download.default_directory of the Preferences (Chrome for Testing's when in use), with the
// JSON escapes resolved; Empty when the file is missing, empty or not JSON, or lacks the key.
// Reads only: ends no browser, writes nothing. The tree stays in PreferencesDict.
vb::Variant ReadPreferencesDownloadDirectory();

}  // namespace qm
