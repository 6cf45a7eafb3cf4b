#include <array>
#include <optional>

#include "lib/environment/install_paths.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

constexpr StringView kMainFolderName = u"Tavrel软件";
constexpr StringView kBaseFolder = u"C:\\.zolv";
constexpr StringView kProgramFiles = u"C:\\Program Files\\";
constexpr StringView kProgramFilesX86 = u"C:\\Program Files (x86)\\";
constexpr StringView kAppPathsWps = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\wps.exe";

// Kinds whose result is a file: no folder is made for them and no backslash added.
bool isFileKind(int16_t kind) { return kind == 1 || kind == 6 || kind == 7; }

bool endsWithBackslash(StringView s) { return !s.empty() && s.back() == u'\\'; }

// The recommended place on drive D: when its root is there, else on C:.
String onDOrC(StringView rest) {
    return String(platform::driveExists(u'D') ? u"D:\\" : u"C:\\") + String(rest);
}

// One column of the first installed entry that carries a version and whose name contains
// the InstalledItemNo's name; "" when none.
String inventoryColumn(int32_t column, int16_t item) {
    return vb::valueOr(
        [&] {
            String name;
            const Variant v = kj::GetInstalledAppsFromRegistry(name, column, 0, u"!", 2, item);
            return v.isString() ? String(v.str()) : String();
        },
        String());
}

// The default value of `wps.exe` under App Paths (the user's key before the machine's), when
// it names an existing program by an absolute path: the program to start when WPS is not
// running. A bare name would be looked for in the current folder and along the search path.
String registeredWpsProgram() {
    for (const auto root : {platform::RegistryRoot::CurrentUser, platform::RegistryRoot::LocalMachine}) {
        const platform::RegistryKey key = platform::openRegistryKey(root, kAppPathsWps);
        if (!key) continue;
        const auto value = key.value(u"");
        if (!value || (value->type != platform::kRegSz && value->type != platform::kRegExpandSz)) continue;
        String path = value->text();
        if (value->type == platform::kRegExpandSz) path = platform::expandEnv(path);
        path = vb::Replace(vb::Trim(path), u"\"", u"");
        const bool absolute = path.size() > 3 && path[1] == u':' && path[2] == u'\\' &&
                              ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
        if (absolute && myFolder().isFile(path)) return path;
    }
    return {};
}

}  // namespace

namespace {

// The main-folder scan: the first candidate folder whose files hold any bytes, or whose size
// cannot be read; "" when none.
String findMainFolder() {
    std::vector<String> candidates;
    for (const char16_t letter : {u'D', u'E', u'F', u'G', u'H', u'C'}) {
        // A missing drive is not asked about: a removable drive without a medium would
        // otherwise be touched for nothing.
        if (platform::driveExists(letter)) candidates.push_back(String{letter, u':', u'\\'} + String(kMainFolderName));
    }
    if (const String desktop = systemFolderElement(4); !desktop.empty())
        candidates.push_back(myFolder().get_path尾_斜杠处理(String(desktop), 1) + String(kMainFolderName));
    for (const String& candidate : candidates) {
        if (!myFolder().isFolder(candidate)) continue;
        // A folder that cannot be read in full may hold the user's files: it is the main
        // folder, and never deleted.
        const std::optional<uint64_t> size = platform::readableFolderSize(candidate);
        if (!size || *size > 0) return candidate;
        // Empty (nothing but empty folders and files of 0 bytes): it would be taken for a
        // main folder by the next look, so it goes. Not forced: a read-only item keeps it.
        platform::deleteFolder(candidate);
    }
    return {};
}

// The program of the running WPS, started first (from its registered path) when none runs.
String runningWpsProgram() {
    auto& self = myClassEnvironment();
    String name;
    if (!self.判断进程是否存在(name, kProcessWps, 1, 0)) {
        if (const String program = registeredWpsProgram(); !program.empty()) {
            platform::launch(platform::LaunchRequest{program, {}, platform::kWindowHidden, false});
            // What the starter of the other programs waits after handing a start over.
            platform::waitClock().sleep(300);
        }
        name.clear();
        self.判断进程是否存在(name, kProcessWps, 1, 3);
    }
    const Variant path = self.get_Process进程_可筛选(u"wps.exe", 1, kProcessWps, 1);
    return path.isString() ? String(path.str()) : String();
}

}  // namespace

Variant MyClassEnvironment::get_常用App安装路径(int16_t kind, String& path_搜索目录, StringView Name,
                                             int16_t 文件1文件夹2, int16_t No, int16_t No2, bool bl, bool bl2) {
    String found, recommended;
    bool foundFile = isFileKind(kind);
    // A failed look-up leaves what was found before it.
    vb::resume([&] {
        String r1 = systemFolderElement(19);
        if (!r1.empty()) myFolder().get_path尾_斜杠处理(r1, 1);
        const String r2(kProgramFiles), r3(kProgramFilesX86);
        const std::array<String, 3> roots{r1 + u"Local\\", r2, r3};

        bool forTesting = false;
        if (kind == 1 || kind == 3 || kind == 11) {
            const Variant cft = is_ChromeForTesting(2);
            if (cft.isArray() && cft.array().dims() == 1 && cft.array().lbound() <= 0 && cft.array().ubound() >= 1 &&
                vb::CBool(cft.array().get(0))) {
                forTesting = true;
                const String folder = vb::TextOf(cft.array().get(1));
                found = kind == 1 ? folder + u"chrome.exe" : kind == 3 ? String(kBaseFolder) + u"\\" : folder;
                recommended = found;
            }
        }

        if (!forTesting) {
            switch (kind) {
            case 1:
            case 11: {
                const StringView tail = kind == 1 ? StringView(u"Google\\Chrome\\Application\\chrome.exe")
                                                  : StringView(u"Google\\Chrome\\Application");
                if (const String installed = inventoryColumn(4, 1); !installed.empty()) {
                    found = kind == 1 ? installed + u"\\chrome.exe" : installed;
                    recommended = found;
                    break;
                }
                for (const String& root : roots) {
                    const String candidate = root + String(tail);
                    if (kind == 1 ? myFolder().isFile(candidate) : myFolder().isFolder(candidate)) {
                        found = candidate;
                        break;
                    }
                }
                recommended = roots[0] + String(tail);
                break;
            }
            case 2:
            case 3:
            case 31: {
                const bool selenium = kind == 2;
                const StringView folder = selenium ? StringView(u"SeleniumBasic") : StringView(u"Google");
                const StringView marker = selenium ? StringView(u"SeleniumBasic\\chromedriver.exe")
                                                   : StringView(u"Google\\Chrome\\Application\\chrome.exe");
                String installed = inventoryColumn(4, selenium ? 2 : 1);
                if (!selenium && !installed.empty()) installed = vb::Replace(installed, u"Chrome\\Application", u"");
                if (!installed.empty()) {
                    found = recommended = installed;
                    break;
                }
                for (const String& root : roots) {
                    if (myFolder().isFile(root + String(marker))) {
                        found = root + String(folder);
                        break;
                    }
                }
                recommended = roots[0] + String(folder);
                break;
            }
            case 4:
            case 41:
                found = findMainFolder();
                recommended = onDOrC(kMainFolderName);
                break;
            case 5: {
                const Variant downloads = get_常用Tavrel软件路径(6, false, false);
                found = downloads.isString() ? String(downloads.str()) : String();
                recommended = onDOrC(u"Chrome下载");
                break;
            }
            case 6:
            case 7: {
                const String uninstall = inventoryColumn(5, 6);
                if (const size_t at = uninstall.find(u"utility"); at != String::npos)
                    found = uninstall.substr(0, at) + u"office6\\wps.exe";
                else
                    found = runningWpsProgram();
                if (kind == 7) found = vb::Replace(found, u"wps.exe", u"ksomisc.exe");
                recommended = found;
                break;
            }
            case 8:
                found = recommended = String(kBaseFolder);
                break;
            case 9:
                found = recommended = systemFolderElement(4);
                break;
            default: {
                if (path_搜索目录.empty()) path_搜索目录 = u"C:\\";
                const Variant hit = myFolder().get_find_FileFolder(path_搜索目录, Name, 文件1文件夹2, No);
                if (hit.isArray()) {
                    const String name = vb::TextOf(hit.array().get(1));
                    if (!name.empty()) found = vb::TextOf(hit.array().get(2)) + name;
                }
                // A file found by name is a file: it gets no final backslash.
                foundFile = 文件1文件夹2 == 1 && !found.empty();
                recommended = found;
                break;
            }
            }
        }
    });

    if (No == 3) return Variant(recommended);
    String path = found;
    if (bl && path.empty()) path = recommended;
    if (bl2 && !isFileKind(kind) && !path.empty() && !myFolder().isFolder(path)) {
        if (platform::createFolder(path)) platform::waitClock().sleep(100);
    }
    if (kind == 41) {
        if (!path.empty() && myFolder().isFolder(path)) {
            const Variant info = myFolder().get_Folder信息(String(path));
            path = info.isArray() ? vb::TextOf(info.array().get(14)) : String();
        } else {
            const String& from = path.empty() ? recommended : path;
            const size_t slash = from.find(u'\\');
            path = slash == String::npos ? String() : from.substr(0, slash + 1);
        }
    }
    if (!path.empty() && No2 == 1 && !foundFile && !endsWithBackslash(path)) myFolder().get_path尾_斜杠处理(path, 1);
    return Variant(path);
}

Variant MyClassEnvironment::get_常用App安装路径(int16_t kind, String&& path_搜索目录, StringView Name,
                                             int16_t 文件1文件夹2, int16_t No, int16_t No2, bool bl, bool bl2) {
    return get_常用App安装路径(kind, path_搜索目录, Name, 文件1文件夹2, No, No2, bl, bl2);
}

}  // namespace qm
