// The installation driver: one runtime package from the main folder's "program\" folder,
// brought up to date from the bucket first, then run, copied or set up.
#include "assistant/common/my_class_startup.h"
#include "assistant/common/shell_object.h"
#include "assistant/setup/my_class_setup.h"
#include "assistant/setup/my_post_get.h"
#include "lib/environment/install_paths.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/kj_files.h"
#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/resume.h"

namespace qm {

namespace {

using vb::String;
using vb::Variant;

// The bundle (package 8) is copied here, and the Chrome for Testing copy sits beneath it.
constexpr char16_t kBaseFolder[] = u"C:\\.zolv\\";
// endTestingBrowsers ends only chrome.exe processes whose full path starts with this prefix,
// compared ignoring case.
constexpr char16_t kTestingFolder[] = u"C:\\.zolv\\chrome-win64\\";
constexpr int16_t kMatchContains = 2, kMatchRegex = 3;
// Marks an unpacked Chrome for Testing found by lookUp; appSetup asks the bucket for no update
// when it sees this value.
constexpr int16_t kTestingCatalogue = 28;

// `no` is the number callers pass. `pattern` and `matchKind` pick the package's file in the
// program folder. `catalogue` is the update number sent to set_Tavrel软件更新, and `label` names the
// package in the missing-file message.
struct Package {
    int16_t no;
    const char16_t* pattern;
    int16_t matchKind;
    int16_t catalogue;
    const char16_t* label;
};

// The regex patterns take names containing chrome_installer or chromedriver but not the 109 form,
// so 1 and 6 never pick the files of 11 and 61. Drivers need no label because they return before
// any message.
constexpr Package kPackages[] = {
    {1, u"^(?!.*chrome_installer109)(?=.*chrome_installer).*$", kMatchRegex, 17, u"新版chrome浏览器文件"},
    {11, u"chrome_installer109", kMatchContains, 19, u"109版本chrome浏览器文件"},
    {2, u"SeleniumBasic", kMatchContains, 13, u"selenium文件"},
    {3, u"mysql-connector", kMatchContains, 16, u"mysql-connector文件"},
    {4, u"wps2019vba", kMatchContains, 22, u"wps宏插件文件"},
    {5, u"Visual_C++_2015", kMatchContains, 14, u"Visual_C++_2015文件"},
    {6, u"^(?!.*chromedriver109)(?=.*chromedriver).*$", kMatchRegex, 18, u""},
    {61, u"chromedriver109", kMatchContains, 20, u""},
    {7, u"WPS_Setup_15374", kMatchContains, 15, u"WPS_Setup_15374文件"},
};

// Linear search; answers nullptr for numbers the table lacks, such as 0 and 8.
const Package* packageOf(int16_t no) {
    for (const Package& p : kPackages)
        if (p.no == no) return &p;
    return nullptr;
}

// An empty path comes back unchanged instead of going through the slash handling.
String withSlash(String path) {
    if (!path.empty()) myFolder().get_path尾_斜杠处理(path, 1);
    return path;
}

// The newest file of the package folder by the digits in its name, as a full path.
String newestPackage(const String& folder, const Package& p) {
    // Any error from GetNewestFile yields an empty path, which appSetup later treats as missing.
    return vb::valueOr([&] { return vb::TextOf(kj::GetNewestFile(folder, p.pattern, 1, Variant(p.matchKind), true, 5)); },
                       String());
}

// The package's file and its catalogue number (0: no update) as the folder holds them now.
std::pair<String, int16_t> lookUp(const String& folder, int16_t no, const String& given) {
    const Package* p = packageOf(no);
    // Package 8 is the .zolv folder beside the installers and is never updated. Numbers outside
    // the table keep the caller's path, also with catalogue 0.
    if (no == 8) return {folder + u".zolv", 0};
    if (!p) return {given, 0};
    // Package 1 prefers an unpacked chrome-win64\chrome.exe, and unpacks chrome-win64.zip first
    // when only the zip is there. If neither exists, it falls through to the newest installer.
    if (no == 1) {
        const String chrome = folder + u"chrome-win64\\chrome.exe";
        if (!platform::fileExists(chrome) && platform::fileExists(folder + u"chrome-win64.zip")) {
            myFolder().Zip_抽取文件(Variant(folder + u"chrome-win64.zip"));
            platform::waitClock().sleep(200);
        }
        if (platform::fileExists(chrome)) return {chrome, kTestingCatalogue};
    }
    // Package 6 prefers the driver beside the unpacked Chrome, however new the other chromedriver
    // files are. Package 61 never looks there.
    if (no == 6) {
        const String driver = folder + u"chrome-win64\\chromedriver.exe";
        if (platform::fileExists(driver)) return {driver, p->catalogue};
    }
    return {newestPackage(folder, *p), p->catalogue};
}

String seleniumFolder() {
    return withSlash(vb::TextOf(myClassEnvironment().get_常用App安装路径(2, u"", u"", 2, 1, 1, true, false)));
}

// Copies `from` to `to`, replacing it; true when `to` then has `from`'s size.
bool copyWhole(const String& from, const String& to) {
    const auto source = platform::entryInfo(from);
    // A missing source, a folder or a failed copy answers false. The size comparison then catches
    // an incomplete copy.
    if (!source || source->folder || !platform::copyFile(from, to)) return false;
    const auto copy = platform::entryInfo(to);
    return copy && copy->size == source->size;
}

// Ends the browsers this set-up started (their program in the base copy), by id; the user's
// own Chrome keeps its pages.
void endTestingBrowsers() {
    const auto listing = platform::processSnapshot(true);
    if (!listing) return;
    const String prefix(kTestingFolder);
    for (const platform::ProcessEntry& e : *listing) {
        // Skips other programs and any path shorter than the prefix, so the substr below stays in
        // range.
        if (!vb::equalsIgnoreCase(e.imageName, u"chrome.exe") || e.fullPath.size() < prefix.size()) continue;
        if (vb::equalsIgnoreCase(vb::StringView(e.fullPath).substr(0, prefix.size()), prefix))
            platform::endProcess(e.id, e.imageName);
    }
}

// Runs in a fixed order: the base folder and its copy, a wait for its chrome.exe, one start of
// that browser, and an end to it by endTestingBrowsers. Then come the shortcut, the driver and the
// profile files from qmfile. Copy results go unchecked, and Preferences is copied again only if it
// is still missing.
void setUpChromeForTesting(const String& folder) {
    auto& clock = platform::waitClock();
    const String base(kTestingFolder);
    const String templates = base + u"qmfile\\";
    myFolder().set_新建文件夹(String(base));
    platform::copyFolder(folder + u"chrome-win64", base);
    clock.sleep(200);
    myFolder().wait_单文件或文件夹存在(base + u"chrome.exe", u"", 3, 1);
    clock.sleep(200);
    myClassStartup().open_Application(
        base + u"chrome.exe --remote-debugging-port=9222 --no-first-run --no-default-browser-check", u"", u"", 2);
    clock.sleep(1000);
    endTestingBrowsers();
    clock.sleep(300);

    platform::copyFile(templates + u"Chrome for Testing.lnk", withSlash(systemFolderElement(4)) + u"Chrome for Testing.lnk");
    const String selenium = seleniumFolder();
    // Every chromedriver.exe is ended by name first, because on Windows the file of a running
    // executable cannot be overwritten.
    myClassEnvironment().set_按进程名结束进程(u"chromedriver.exe", 0, 1, 1);
    clock.sleep(800);
    platform::copyFile(templates + u"chromedriver.exe", selenium + u"chromedriver.exe");

    const String userData = withSlash(systemFolderElement(19)) + u"Local\\Google\\Chrome for Testing\\User Data\\";
    myFolder().wait_单文件或文件夹存在(String(userData), u"", 3, 1);
    clock.sleep(200);
    platform::copyFile(templates + u"Preferences", userData + u"Default\\Preferences");
    platform::copyFile(templates + u"Bookmarks", userData + u"Default\\Bookmarks");
    clock.sleep(200);
    if (!platform::fileExists(userData + u"Default\\Preferences")) {
        platform::copyFile(templates + u"Preferences", userData + u"Default\\Preferences");
        clock.sleep(200);
    }
}

}  // namespace

bool MyClassSetup::appSetup(String& fullpathname, int16_t warn, int16_t& No, bool bl) {
    ensureShellObject();
    const String folder =
        withSlash(vb::TextOf(myClassEnvironment().get_常用App安装路径(4, u"", u"", 2, 1, 1, true, false))) + u"program\\";

    // For packages 1 and 6 with bl set, a GetOSGeneration(7) that is not true, or that fails,
    // switches to the 109 variant, and the caller's No shows the switch. In the tests, a Windows 7
    // caption turns 1 into 11.
    if ((No == 1 || No == 6) && bl && !vb::valueOr([&] { return vb::CBool(GetOSGeneration(7)); }, false))
        No = No == 1 ? 11 : 61;

    auto [path, catalogue] = lookUp(folder, No, fullpathname);
    // Catalogue 0 (the bundle and unknown numbers) and the testing marker skip the bucket. Update
    // errors are caught by vb::resume.
    if (catalogue != 0 && catalogue != kTestingCatalogue) {
        vb::resume([&, number = catalogue] { myPostGet().set_Tavrel软件更新(vb::CStr(Variant(number)), 1, u"", false); });
        // What the update just fetched is installed by this call, not the next one.
        path = lookUp(folder, No, fullpathname).first;
    }
    fullpathname = path;

    // Drivers are copied, not run, and they return before the missing-file message, so they stay
    // silent.
    if (No == 6 || No == 61) return !path.empty() && copyWhole(path, seleniumFolder() + u"chromedriver.exe");
    if (No == 8) {
        platform::copyFolder(path, kBaseFolder);
        return myFolder().isFolder(kBaseFolder);
    }

    if (path.empty() || !platform::fileExists(path)) {
        if (warn == 1) {
            const Package* p = packageOf(No);
            platform::messageBox(String(p ? p->label : u"") + u"不存在，未能安装！", platform::vbYesNo, u"Orsanto");
        }
        return false;
    }
    if (path == folder + u"chrome-win64\\chrome.exe") {
        setUpChromeForTesting(folder);
        return true;
    }
    // False when the installer could not start.
    std::vector<Variant> args{Variant(path), Variant(int32_t(1)), Variant(true)};
    return vb::resume([&] {
        vb::callByName(ShellObject, u"Run", vb::CallKind::Method, vb::Args(args));
    });
}

// Lets callers pass temporaries; the resolved path and any switched number are then discarded.
bool MyClassSetup::appSetup(String&& fullpathname, int16_t warn, int16_t&& No, bool bl) {
    return appSetup(fullpathname, warn, No, bl);
}

}  // namespace qm
