// A world for the wizard's tests: running programs, installed software, the installed
// Chrome, the catalogue items the bucket holds and whether the library file is held open,
// over a drive tree of the test's own on which the real file routines work. It acts as the
// world would (an ending removes the program, an install adds its inventory row, a fetch
// puts the item's file in place) and writes each box, ending, install, fetch, update, copy,
// deletion, browser step, address, start and pause into its transcript, in call order.
// Boxes are answered from the dialogs seam's queue; pauses go to the installed wait clock.
// Header-only; tests alone include it.
#pragma once

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "assistant/common/my_class_startup.h"
#include "assistant/setup/my_class_setup.h"
#include "assistant/wizard/setup_world.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/kj_files.h"
#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace qm::testing {

// Only the letters A to Z are lowered, byte by byte, so UTF-8 text such as Chinese names passes
// unchanged; "Chrome.EXE" becomes "chrome.exe". Process names and inventory names are compared in
// this form.
inline std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Its public fields are the world a test sets up before calling the wizard and reads afterwards.
// The overrides change them as the real routines would change the machine, and append a line to
// transcript for each recorded call.
class FakeSetupWorld final : public SetupWorld {
public:
    struct App {
        vb::String name, version, uninstall;
    };

    // ---- The world ----
    vb::String mainPath = u"D:\\Tavrel软件\\";
    std::set<std::string> running;  // image names in lower case
    std::vector<App> inventory;
    // 0 means no Chrome, and the version array then holds empty text; installing package 1 without
    // the Chrome for Testing files sets it to 139.
    int chromeMajor = 0;
    // This is what is_ChromeForTesting reports. Package 1 sets it instead of adding Chrome when
    // chrome-win64\chrome.exe already sits in the program folder under mainPath.
    bool forTesting = false;
    // Catalogue item -> the file a fetch or update of it puts in place.
    std::map<int32_t, vb::String> bucket;
    // While true, a deletion list naming C:\.zolv\Veldra.dll keeps that file, as a file in use
    // would be kept, though the transcript still lists it.
    bool libraryHeldOpen = false;
    // Packages whose installer answers False (and installs nothing), as offline.
    std::set<int16_t> failingInstalls;
    // Whether the library check leaves a library object.
    bool libraryMade = true;
    // A program that starts once the package of that number has been installed.
    std::map<int16_t, std::vector<std::string>> startsAfterInstall;
    // The main folder's check makes the folder (the user accepted its download offer).
    bool checkMakesMainFolder = false;
    vb::Variant numbered;
    std::map<vb::String, vb::String> help;

    std::vector<std::string> transcript;

    // ---- Boxes and pauses ----
    int32_t messageBox(vb::StringView prompt, int32_t buttons, vb::StringView title) override {
        const int32_t answer = platform::messageBox(prompt, buttons, title);
        // Any answer other than Yes or No is written as OK, and buttons other than YesNo or 0 as
        // "?", so an unexpected box style shows up in the transcript.
        const char* shown = answer == platform::vbYes ? "Yes" : answer == platform::vbNo ? "No" : "OK";
        log(std::string("box ") + (buttons == platform::vbYesNo ? "YesNo" : buttons == 0 ? "OK" : "?") + " [" +
            vb::toUtf8(title) + "] " + vb::toUtf8(prompt) + " -> " + shown);
        return answer;
    }
    platform::InputBoxResult inputBox(vb::StringView prompt, vb::StringView title, vb::StringView defaultText) override {
        const platform::InputBoxResult r = platform::inputBoxEx(prompt, title, defaultText);
        log("input [" + vb::toUtf8(title) + "] (" + vb::toUtf8(defaultText) + ") -> " +
            (r.cancelled ? std::string("Cancel") : vb::toUtf8(r.text)));
        // The prompt is kept for tests that check the wording; the transcript line holds only the
        // title, the default and the answer.
        lastInputPrompt = vb::String(prompt);
        return r;
    }
    void pause(uint32_t ms) override {
        log("pause " + std::to_string(ms));
        platform::waitClock().sleep(ms);
    }

    // ---- The catalogue ----
    void rebuildCatalogue() override { log("catalogue"); }
    vb::Variant NumberedItemList() override { return numbered; }
    vb::String ConfigItemHelp(vb::StringView key) override {
        const auto it = help.find(vb::String(key));
        return it == help.end() ? vb::String() : it->second;
    }
    // The list helper is the start-up part's own: it only reads the control.
    vb::Variant form_listbox选择项(const vb::Variant& list, int16_t mode, int16_t correction) override {
        return myClassStartup().form_listbox选择项(list, mode, vb::Variant::missing(), correction);
    }

    // ---- The main folder ----
    bool is_qm项目不涉文件路径(vb::StringView itemName) override {
        return myClassSetup().is_qm项目不涉文件路径(itemName);
    }
    vb::String get_常用App安装路径(int16_t kind, int16_t a, int16_t b, int16_t c, bool bl, bool bl2) override {
        const vb::String path = vb::TextOf(myClassEnvironment().get_常用App安装路径(kind, u"", u"", a, b, c, bl, bl2));
        log("find main folder -> " + vb::toUtf8(path));
        return path;
    }
    bool set_Tavrel软件主目录判断(vb::String& path, int16_t mode) override {
        // The trailing "\" is added in place with mode 1 before anything else, so both the
        // caller's path and the logged path end in "\"; for example, "D:\X" becomes "D:\X\". The
        // mode argument is only logged.
        myFolder().get_path尾_斜杠处理(path, 1);
        log("check main folder " + vb::toUtf8(path) + " (" + std::to_string(mode) + ")");
        if (!platform::folderExists(path) && checkMakesMainFolder) {
            vb::String p = path;
            // When checkMakesMainFolder is set, the missing folder is made from a copy, so path
            // keeps its form. The answer is whether the folder exists afterwards.
            myFolder().set_新建文件夹(p);
        }
        return platform::folderExists(path);
    }
    vb::String GetMainFolderPath(int16_t mode, int16_t sub, bool create) override {
        return GetMainFolderPathNoDownload(mode, sub, create);
    }

    // ---- Files ----
    vb::String get_path尾_斜杠处理(vb::String& path, int16_t mode) override {
        return myFolder().get_path尾_斜杠处理(path, mode);
    }
    bool isFolder(vb::StringView path) override { return myFolder().isFolder(path); }
    bool isTrue(vb::StringView path) override { return myFolder().isTrue(path); }
    bool FolderExists(vb::StringView path) override { return platform::folderExists(path); }
    bool FileExists(vb::StringView path) override { return platform::fileExists(path); }
    bool CopyFile(vb::StringView from, vb::StringView to) override {
        // Copies are logged first and then really carried out on the test's drive tree, so later
        // file checks see their result.
        log("copy " + vb::toUtf8(from) + " -> " + vb::toUtf8(to));
        return platform::copyFile(from, to);
    }
    bool CopyFolder(vb::StringView from, vb::StringView to) override {
        log("copy folder " + vb::toUtf8(from) + " -> " + vb::toUtf8(to));
        return platform::copyFolder(from, to);
    }
    void copy_源路径内文件复制到目标路径下(vb::StringView from, vb::StringView to, int16_t No) override {
        log("copy files " + vb::toUtf8(from) + " -> " + vb::toUtf8(to));
        myFolder().copy_源路径内文件复制到目标路径下(from, to, No);
    }
    vb::Variant get_Filelist(vb::StringView folder) override { return myFolder().get_Filelist(vb::String(folder), 2); }
    void set_Delete_FileFolder(const vb::Variant& paths) override {
        std::string line = "delete";
        // paths must hold an array. Every path is added to the line, even one kept back, and the
        // line is logged once after the loop. With the library held open, {"C:\.zolv\Veldra.dll",
        // "C:\.zolv\a.txt"} logs both but deletes only a.txt.
        const vb::Array& a = paths.array();
        for (int32_t i = a.lbound(); i <= a.ubound(); ++i) {
            const vb::String p = vb::TextOf(a.get(i));
            line += ' ';
            line += vb::toUtf8(p);
            if (libraryHeldOpen && p == u"C:\\.zolv\\Veldra.dll") continue;
            platform::deleteFile(p);
        }
        log(line);
    }
    vb::Variant GetNewestFile(vb::StringView folder, vb::StringView pattern, int16_t listKind, int16_t matchType,
                              bool fullPath, int32_t dateRule) override {
        return kj::GetNewestFile(vb::String(folder), vb::String(pattern), listKind, vb::Variant(matchType), fullPath,
                                 dateRule);
    }
    void dp(vb::StringView text) override { log("log " + vb::toUtf8(text)); }

    // ---- Processes and the installed software ----
    vb::Variant ProcessInfo(vb::StringView, int32_t, int32_t, int32_t code) override {
        // The name and counts are ignored. The code alone decides, through the image name
        // processCodeName gives for it, looked up lowered in running; the answer is a Boolean
        // Variant.
        return vb::Variant(running.count(lowerAscii(vb::toUtf8(processCodeName(code)))) > 0);
    }
    bool set_按进程名结束进程(vb::StringView name, int32_t, int32_t, int32_t) override {
        log("end " + vb::toUtf8(name));
        // The ending removes the lowered name from running, which does nothing when it is absent,
        // and always answers false.
        running.erase(lowerAscii(vb::toUtf8(name)));
        return false;
    }
    vb::Variant GetInstalledAppsFromRegistry(vb::StringView name, int32_t mode, int16_t, vb::StringView pattern,
                                             int16_t matchType, int16_t preset) override {
        const std::string wanted = lowerAscii(vb::toUtf8(preset == 1 ? vb::StringView(u"Google chrome") : name));
        const std::string versionPattern = vb::toUtf8(pattern);
        std::vector<const App*> rows;
        for (const App& app : inventory) {
            const std::string n = lowerAscii(vb::toUtf8(app.name)), v = vb::toUtf8(app.version);
            bool ok;
            if (matchType == 3) {
                // Type 3 treats the name as a case-insensitive regular expression over the lowered
                // name, and a non-empty version pattern as a regular expression over the version.
                ok = std::regex_search(n, std::regex(wanted, std::regex::icase)) &&
                     (versionPattern.empty() || std::regex_search(v, std::regex(versionPattern)));
            } else {
                // A name of several pieces, separated by ",", is matched by any one of them.
                bool named = false;
                // Each piece runs to the next comma, and the last runs to the end, since substr
                // with npos takes the rest. So "wps,kingsoft" matches a name holding either piece,
                // and an empty piece, as after a trailing comma, matches every name.
                for (size_t from = 0;;) {
                    const size_t comma = wanted.find(',', from);
                    named = named || n.find(wanted.substr(from, comma - from)) != std::string::npos;
                    if (comma == std::string::npos) break;
                    from = comma + 1;
                }
                // An empty version pattern accepts any version and "!" accepts only a non-empty
                // one; any other pattern must occur in the version text.
                ok = named &&
                     (versionPattern.empty() || (versionPattern == "!" ? !v.empty() : v.find(versionPattern) != std::string::npos));
            }
            if (ok) rows.push_back(&app);
        }
        // Mode 2 asks only whether any row matched. Otherwise no match gives Empty, and matches
        // fill a table from row 1 with name, version and uninstall in columns 1, 2 and 5, leaving
        // 3 and 4 unset.
        if (mode == 2) return vb::Variant(!rows.empty());
        if (rows.empty()) return {};
        vb::Array table = vb::Array::table(int32_t(rows.size()), 5);
        for (size_t i = 0; i < rows.size(); ++i) {
            table.set(int32_t(i + 1), 1, vb::Variant(rows[i]->name));
            table.set(int32_t(i + 1), 2, vb::Variant(rows[i]->version));
            table.set(int32_t(i + 1), 5, vb::Variant(rows[i]->uninstall));
        }
        return vb::Variant(std::move(table));
    }

    // ---- Installs, downloads and updates ----
    bool appSetup(vb::StringView, int16_t, int16_t no, bool old) override {
        log("install " + std::to_string(no) + (old ? "" : " (no 109 on old Windows)"));
        // A failing package changes nothing: no inventory row, no Chrome and no programs started.
        if (failingInstalls.count(no)) return false;
        static const std::map<int16_t, App> kRows = {
            {2, {u"SeleniumBasic", u"2.0.9.0", u""}},
            {3, {u"MySQL Connector/ODBC 8.0", u"8.0.33", u""}},
            {4, {u"Microsoft Visual Basic for Application 7.0", u"7.0.1590", u""}},
            {5, {u"Microsoft Visual C++ 2015 Redistributable (x64)", u"14.0.24215", u""}},
            {7, {u"WPS Office", u"11.1.0.15374", u""}},
        };
        // Package 1 stands for Chrome. With chrome-win64\chrome.exe present it only turns
        // forTesting on; otherwise it adds a Google Chrome 139 row and sets chromeMajor to 139.
        // Numbers in neither case, such as 6, add nothing yet still answer true.
        if (no == 1) {
            if (platform::fileExists(mainPath + u"program\\chrome-win64\\chrome.exe")) {
                forTesting = true;
            } else {
                chromeMajor = 139;
                inventory.push_back({u"Google Chrome", u"139.0.7258.66", u"C:\\Chrome\\setup.exe"});
            }
        } else if (const auto it = kRows.find(no); it != kRows.end()) {
            inventory.push_back(it->second);
        }
        // Names are inserted as given, while lookups and endings lower theirs, so only lower-case
        // names here are found later.
        if (const auto it = startsAfterInstall.find(no); it != startsAfterInstall.end())
            running.insert(it->second.begin(), it->second.end());
        return true;
    }
    vb::Variant get_下载Tavrel常用文件(const vb::Variant& No, int16_t, int16_t No3, int16_t No4, int16_t No5,
                                      vb::StringView bucketName, vb::StringView, int16_t) override {
        // " ?" marks a fetch whose settings differ from the expected 2, 1, 0 and the "tavrel"
        // bucket; the item number is read from No with CLng.
        log("fetch " + vb::toUtf8(vb::TextOf(No)) + (No3 == 2 && No4 == 1 && No5 == 0 && bucketName == u"tavrel" ? "" : " ?"));
        return put(vb::CLng(No));
    }
    vb::Variant set_Tavrel软件更新(vb::StringView No, int32_t, vb::StringView, bool) override {
        log("update " + vb::toUtf8(No));
        return put(vb::CLng(vb::Variant(No)));
    }

    // ---- The library and the browser ----
    void set_Tavrel验证操作(vb::StringView, int16_t mode, vb::StringView, bool) override {
        log("library check " + std::to_string(mode));
    }
    bool ensureLibraryObject() override {
        // This is logged as mode 3, the same line a set_Tavrel验证操作 call of mode 3 leaves, and the
        // answer comes from libraryMade.
        log("library check 3");
        return libraryMade;
    }
    vb::Variant is_ChromeForTesting(int32_t) override { return vb::Variant(forTesting); }
    vb::Variant get_chrome版本号_cd(int16_t) override {
        vb::Array a(vb::vbVariant, {{1, 4}});
        a.set(1, vb::Variant(chromeMajor ? std::to_string(chromeMajor) + ".0.1.2" : std::string()));
        a.set(2, vb::Variant(int32_t(chromeMajor)));
        return vb::Variant(std::move(a));
    }
    void set_chrome快捷方式(vb::StringView startPath) override { log("shortcut " + vb::toUtf8(startPath)); }
    void set_chrome升级文件夹权限() override { log("update lock"); }
    bool set_初始化chrome浏览器(vb::StringView path, bool ts, int16_t mode) override {
        log("preferences " + vb::toUtf8(path) + " ask=" + (ts ? "1" : "0") + " mode=" + std::to_string(mode));
        return true;
    }

    // ---- Launching and the environment check ----
    bool openURL(vb::StringView url, int16_t mode) override {
        log("open " + vb::toUtf8(url) + " mode=" + std::to_string(mode));
        return true;
    }
    bool open_Application(vb::StringView path, int16_t No) override {
        log("start " + vb::toUtf8(path) + " mode=" + std::to_string(No));
        return true;
    }
    void set_验证检测按钮功能() override { log("environment check"); }

    vb::String lastInputPrompt;

private:
    void log(std::string line) { transcript.push_back(std::move(line)); }
    // An item missing from bucket gives Empty and writes nothing. Otherwise the folder up to the
    // last "\" is made, the file is written with the text "fetched", and a one-element array
    // holding its path comes back.
    vb::Variant put(int32_t item) {
        const auto it = bucket.find(item);
        if (it == bucket.end()) return {};
        vb::String folder = it->second.substr(0, it->second.rfind(u'\\'));
        myFolder().set_新建文件夹(folder);
        platform::writeFile(it->second, "fetched");
        return vb::Variant(vb::Array::vector({vb::Variant(it->second)}));
    }
};

}  // namespace qm::testing
