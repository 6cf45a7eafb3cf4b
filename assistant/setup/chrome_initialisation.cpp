// The browser's profile brought into the state the workbooks expect, through the editor of
// its Preferences, with the browser closed.
#include "assistant/common/check_state.h"
#include "assistant/setup/my_html_setup.h"
#include "lib/environment/my_class_environment.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "runtime/convert.h"
#include "runtime/object.h"
#include "runtime/resume.h"

namespace qm {

using vb::String;
using vb::Variant;

bool MyHTMLSetup::set_初始化chrome浏览器(String& downloadPath, bool ts, int16_t /*No*/) {
    auto& env = myClassEnvironment();
    bool declined = false;
    vb::resume([&] {
        String name = u"chrome.exe";
        if (env.判断进程是否存在(name, kProcessChrome, 1, 0)) {
            if (ts && platform::messageBox(u"Chrome浏览器进程将关闭，是否继续设置？", platform::vbYesNo,
                                           u"初始化浏览器提示") == platform::vbNo) {
                declined = true;
                return;
            }
            env.set_按进程名结束进程(u"chrome.exe", kProcessChrome, 1, 1);
            platform::waitClock().sleep(300);
        }
    });
    if (declined) return false;

    vb::resume([&] { set_chrome配置文件修改(u"default_directory", u"D:\\Chrome下载", 11); });

    // A host's form may offer the folder in a combo box; the assistant's own window has none.
    Variant combo;
    const bool read = vb::resume([&] {
        Variant form = Variant::nothing();
        combo = kj::SetCheckByTag(Variant(String(u"浏览器下载路径")), u"combobox", form, 2, kj::kCheckReturnControl);
        if (combo.objectPtr() && combo.objectPtr()->typeName() == u"ComboBox")
            downloadPath = vb::TextOf(vb::callByName(combo, u"Value", vb::CallKind::Get, {}));
        else
            combo = Variant();
    });
    if (!read) combo = Variant();

    if (downloadPath.size() >= 2 && downloadPath[1] == u':' && !platform::driveExists(downloadPath[0])) {
        downloadPath[0] = u'C';
        if (combo.objectPtr()) {
            vb::resume([&] { vb::callByName(combo, u"Value", vb::CallKind::Let, {Variant(downloadPath)}); });
        }
    }
    platform::waitClock().sleep(100);

    vb::resume([&] { set_chrome配置文件修改(u"default_directory", downloadPath, 7); });
    if (ts) platform::messageBox(u"chrome浏览器初始化完成！", platform::vbOKOnly);
    return true;
}

bool MyHTMLSetup::set_初始化chrome浏览器(String&& downloadPath, bool ts, int16_t No) {
    return set_初始化chrome浏览器(downloadPath, ts, No);
}

}  // namespace qm
