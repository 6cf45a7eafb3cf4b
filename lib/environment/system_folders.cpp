// The Windows and shell folders by SystemFolderIndex, and whether the browser in use is
// Chrome for Testing (unpacked into the base folder) or the standard Chrome.
#include <optional>

#include "lib/environment/install_path_hook.h"
#include "lib/environment/install_paths.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/kj_files.h"
#include "lib/files/launch.h"
#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "runtime/array.h"

namespace qm {

using vb::String;
using vb::Variant;

namespace {

constexpr char16_t kBaseFolder[] = u"C:\\.zolv\\";
// The standard Chrome's install-path kind: the folder above its "Chrome" folder.
constexpr int32_t kStandardChromeKind = 31;

String withBackslash(String folder) {
    if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
    return folder;
}

// Elements 4 to 21 by their shell folder number (element 21 takes the history folder).
constexpr int32_t kShellFolders[] = {
    platform::kCsidlDesktop,   platform::kCsidlSendTo,        platform::kCsidlPersonal,  platform::kCsidlPersonal,
    platform::kCsidlPrograms,  platform::kCsidlStartup,       platform::kCsidlStartMenu, platform::kCsidlFavorites,
    platform::kCsidlRecent,    platform::kCsidlNetHood,       platform::kCsidlFonts,     platform::kCsidlCookies,
    platform::kCsidlHistory,   platform::kCsidlInternetCache, platform::kCsidlTemplates, platform::kCsidlAppData,
    platform::kCsidlPrintHood, platform::kCsidlHistory,
};

// The profile's AppData folder with its backslash ("C:\Users\a\AppData\") from the roaming
// folder's path; "" for a path without "AppData" (the answer would name no real folder).
String appDataRootOf(const String& roaming) {
    const size_t cut = roaming.find(u"AppData");
    return cut == String::npos ? String() : roaming.substr(0, cut) + u"AppData\\";
}

String appDataRoot() {
    const std::optional<String> roaming = platform::shellFolder(platform::kCsidlAppData);
    return roaming ? appDataRootOf(*roaming) : String();
}

}  // namespace

// One element alone: a caller that needs the desktop or the AppData folder does not pay
// for resolving the sixteen other shell folders (the start-up asks before its window shows).
String systemFolderElement(int32_t index) {
    switch (index) {
        case 1: return withBackslash(platform::windowsFolder());
        case 2: return withBackslash(platform::systemFolder());
        case 3: return withBackslash(platform::tempFolder());
        default: break;
    }
    if (index < 4 || index > 21) return {};
    const std::optional<String> folder = platform::shellFolder(kShellFolders[index - 4]);
    if (!folder || folder->empty()) return {};
    if (index == 19) return appDataRootOf(*folder);
    if (index == 21) {
        // The local application-data folder is the history folder's text before
        // "Microsoft"; without it the history folder itself would be a wrong answer.
        const size_t cut = folder->find(u"Microsoft");
        return cut == String::npos ? String() : folder->substr(0, cut);
    }
    return withBackslash(*folder);
}

Variant MyClassEnvironment::get_常用系统文件夹路径() {
    vb::Array folders = vb::Array::vector(std::vector<Variant>(22, Variant(String())), 1);
    for (int32_t index = 1; index <= 21; ++index) folders.set(index, Variant(systemFolderElement(index)));
    return Variant(std::move(folders));
}

Variant MyClassEnvironment::is_ChromeForTesting(int32_t mode) {
    if (mode != 1 && mode != 2) return {};

    String browserFolder;
    const Variant found = kj::GetNewestFile(String(u"C:\\.zolv"), String(u"chrome-win"), 1, Variant(int16_t(2)), false, 0);
    if (found.isArray() && found.array().isSized() && !found.array().empty())
        browserFolder = found.array().get(found.array().lbound()).str();

    const String appData = appDataRoot();
    const String profileRoot = appData + u"Local\\Google\\Chrome for Testing";
    bool inUse = false;
    // Without the AppData folder the profile cannot be looked for (a relative path would be
    // looked for in the working folder), and starting the browser would not tell.
    if (!browserFolder.empty() && !appData.empty()) {
        const String program = String(kBaseFolder) + browserFolder + u"\\chrome.exe";
        if (platform::fileExists(program)) {
            inUse = platform::folderExists(profileRoot);
            if (!inUse) {
                // The browser makes its profile on its first start: start the program found
                // above (not a fixed folder name) and look again.
                launchApplication(program, u"", u"", 2, MyFolder::kNoApp);
                platform::waitClock().sleep(800);
                inUse = platform::folderExists(profileRoot);
            }
        }
    }
    if (mode == 1) return Variant(inUse);

    if (inUse) {
        const String defaultProfile = profileRoot + u"\\User Data\\Default\\";
        return Variant(vb::Array::vector({Variant(true), Variant(String(kBaseFolder) + browserFolder + u"\\"),
                                          Variant(profileRoot + u"\\"), Variant(defaultProfile),
                                          Variant(defaultProfile), Variant(browserFolder)}));
    }
    const String chrome = lookUpInstallPath(kStandardChromeKind) + u"Chrome\\";
    return Variant(vb::Array::vector({Variant(false), Variant(chrome), Variant(chrome + u"User Data\\"),
                                      Variant(chrome + u"User Data\\"), Variant(chrome + u"User Data\\Default\\"),
                                      Variant(u"Chrome")}));
}

}  // namespace qm
