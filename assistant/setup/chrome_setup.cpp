// The standard browser's set-up for the automation: the desktop shortcut with the DevTools
// port, the lock on its updater folders, and the download through the browser with the
// file archived afterwards.
#include "assistant/setup/my_class_setup.h"
#include "assistant/setup/my_html_setup.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "platform/launcher.h"
#include "platform/shell_links.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// What the shortcut hands the browser: the DevTools port the automation attaches to, and a
// desktop user agent (two blanks between the switches, the agent ending in three dots).
constexpr StringView kShortcutArguments =
    u" --remote-debugging-port=9222  --user-agent=\"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36...\"";

String withFinalBackslash(String folder) {
    if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
    return folder;
}

bool startsWithIgnoringCase(StringView s, StringView head) {
    return s.size() >= head.size() && vb::equalsIgnoreCase(s.substr(0, head.size()), head);
}

// Waits until the file is there, at most `seconds` from now: one look at once, then a look
// after every 50 ms with the window's messages handled.
bool waitForFile(const String& file, int32_t seconds) {
    platform::WaitClock& clock = platform::waitClock();
    const uint32_t start = clock.tick();
    const uint64_t limit = uint64_t(seconds > 0 ? seconds : 0) * 1000;
    for (;;) {
        clock.pumpMessages();
        if (platform::fileExists(file)) return true;
        if (platform::elapsed(start, clock.tick()) >= limit) return false;
        clock.sleep(50);
    }
}

}  // namespace

void MyClassSetup::set_chrome快捷方式(String& startpath) {
    if (startpath.empty())
        startpath = vb::TextOf(myClassEnvironment().get_常用App安装路径(11, u"", u"", 1, 1, 1, true));
    const String folder = withFinalBackslash(startpath);
    const Variant system = myClassEnvironment().get_常用系统文件夹路径();
    const String desktop = system.isArray() ? withFinalBackslash(vb::TextOf(system.array().get(4))) : String();
    if (desktop.empty()) vb::raise(76, u"桌面文件夹未知", u"set_chrome快捷方式");
    const platform::ShellLinkSpec link{folder + u"chrome.exe", String(kShortcutArguments), startpath,
                                       platform::kWindowNormal};
    if (const std::error_code e = platform::saveShellLink(desktop + u"Google Chrome.lnk", link))
        vb::raise(75, vb::fromUtf8(e.message()), u"set_chrome快捷方式");
    platform::messageBox(u"请取消任务栏的chrome浏览器图标，并将桌面快捷方式添加至任务栏。\r\n若已经操作过，则不需重复！",
                         platform::vbOKOnly, u"Orsanto - 安装向导");
}

void MyClassSetup::set_chrome快捷方式(String&& startpath) { set_chrome快捷方式(startpath); }

void MyClassSetup::set_chrome升级文件夹权限() {
    String google;
    vb::resume([&] {
        // The standard browser's: Chrome for Testing does not update itself.
        google = vb::TextOf(myClassEnvironment().get_常用App安装路径(31, u"", u"", 1, 1, 1));
    });
    if (google.empty() || !platform::folderExists(google)) return;
    for (StringView name : {StringView(u"Update"), StringView(u"GoogleUpdater")}) {
        const String folder = withFinalBackslash(google) + String(name);
        if (!platform::folderExists(folder)) platform::createFolder(folder);
        if (platform::folderExists(folder)) platform::lockFolder(folder);
    }
}

bool MyClassSetup::set_chrome下载并归档文件(StringView downUrl, StringView name_, String& targetPath, int32_t waitTime,
                                          int16_t No, int16_t No2) {
    return vb::valueOr(
        [&] {
            auto& env = myClassEnvironment();
            if (vb::equalsIgnoreCase(targetPath, u"mainPath"))
                targetPath = vb::TextOf(env.get_常用App安装路径(4, u"", u"", 1, 1, 1));
            else if (vb::equalsIgnoreCase(targetPath, u"zolv"))
                targetPath = u"C:\\.zolv\\";
            else if (vb::equalsIgnoreCase(targetPath, u"selenium"))
                targetPath = vb::TextOf(env.get_常用App安装路径(2, u"", u"", 1, 1, 1));
            // A plain file name only: it is joined to two folders.
            if (name_.empty() || name_.find_first_of(u"\\/:") != StringView::npos || targetPath.empty()) return false;
            const String target = withFinalBackslash(targetPath) + String(name_);
            if (No2 == 2 && platform::fileExists(target)) return true;

            // Only a web address goes to the browser, as its one argument.
            if (!startsWithIgnoringCase(downUrl, u"http://") && !startsWithIgnoringCase(downUrl, u"https://")) return false;
            String downloads = vb::TextOf(myHTMLSetup().set_chrome配置文件修改(u"default_directory", u"D:\\Chrome下载", 2));
            if (downloads.empty()) downloads = u"D:\\Chrome下载";
            const String downloaded = withFinalBackslash(downloads) + String(name_);
            bool bl = false;
            const String browser = vb::TextOf(env.get_常用Tavrel软件路径(2, bl));
            if (browser.empty() || !platform::fileExists(browser)) return false;
            platform::launch({browser, {String(downUrl)}, platform::kWindowNormal, false});

            // The browser gives the file its name only once it is complete.
            if (waitForFile(downloaded, waitTime)) {
                if (No == 1)
                    platform::replaceFile(downloaded, target);
                else
                    platform::copyFile(downloaded, target);
                waitForFile(target, waitTime);
            }
            return platform::fileExists(target);
        },
        false);
}

bool MyClassSetup::set_chrome下载并归档文件(StringView downUrl, StringView name_, String&& targetPath, int32_t waitTime,
                                          int16_t No, int16_t No2) {
    return set_chrome下载并归档文件(downUrl, name_, targetPath, waitTime, No, No2);
}

}  // namespace qm
