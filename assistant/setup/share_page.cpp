// The file host's share page: MyHTMLSetup::lzy_蓝奏云外链下载页面.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assistant/browser/cd.h"
#include "assistant/browser/driver_calls.h"
#include "assistant/browser/element_ops.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/tabs.h"
#include "assistant/setup/my_html_setup.h"
#include "assistant/setup/plain_name.h"
#include "lib/condition/my_class_condition.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

using vb::String;
using vb::Variant;

constexpr char16_t kName[] = u"#filenajax";
constexpr char16_t kSize[] = u"#file > div.n_box > div.n_file > div";
constexpr char16_t kDescription[] = u"#file > div.n_box > div.n_box_des";
constexpr char16_t kLink[] = u"#tourl > a";

// How long the download may take, by the file's name: the first rule whose text the name
// contains; 30 s otherwise.
struct WaitRule {
    const char16_t* contains;
    int16_t seconds;
};
constexpr WaitRule kWaitRules[] = {
    {u"Tavrel软件安装包", 120},
    {u"WPS_Setup_15374", 80},
    {u"chrome_installer", 40},
};
constexpr int16_t kOtherWait = 30;

// A download leaves the page where it is, so a navigation to the link never "loads": the
// driver is asked to wait this long at most, and a link to a page still gets the time to
// show it.
constexpr uint32_t kNavigateMs = 2000;

// One read of the engine (action 2, the first match, 0.3 s, jQuery): the element's text, or
// with `attr` its attribute; Empty when nothing matches in time. Context 1 looks in the
// page's visible frame.
Variant readTop(vb::StringView selector, vb::StringView attr) {
    String s(selector), text;
    int16_t index = 0, dialect = 1;
    return vb::valueOr(
        [&] { return ElementOpArgs2(s, kNoContains, index, kNoCo, kNoCo2, attr, text, 0.3f, 2, 2, 0, cardPin(), dialect); },
        Variant());
}

Variant readLink() {
    String s(kLink), text;
    int16_t index = 0, dialect = 1;
    return vb::valueOr(
        [&] {
            return ElementOpBySection2(s, kNoContains, index, kNoCo, kNoCo2, u"href", text, 0.3f, 2, 1, 0, 0, cardPin(),
                                       dialect);
        },
        Variant());
}

int16_t downloadWait(const Variant& name) {
    for (const WaitRule& rule : kWaitRules) {
        if (vb::valueOr([&] { return vb::CBool(kj::IsMatchAnyParam(name, Variant(rule.contains), int16_t(2))); }, false))
            return rule.seconds;
    }
    return kOtherWait;
}

// Waits up to `seconds` for the browser to finish saving `file` into `folder`. Chrome
// writes "<file>.crdownload" while the bytes come (and may put an empty file of the final
// name beside it from the start), so the file counts only once it is there and its partial
// is gone.
bool downloadArrived(String& folder, const String& file, int16_t seconds) {
    platform::WaitClock& clock = platform::waitClock();
    const auto wholeSeconds = [&] { return std::llround(clock.now().days * 86400.0); };
    const int64_t deadline = wholeSeconds() + seconds;
    const Variant found = myFolder().wait_文件或文件夹存在(folder, Variant(file), seconds);
    if (!found.isArray() || !vb::CBool(found.array().get(1))) return false;
    // The wait left the folder ending in "\".
    const String partial = file + u".crdownload";
    const int64_t left = std::clamp<int64_t>(deadline - wholeSeconds(), 0, seconds);
    myFolder().wait_单文件或文件夹存在(folder, partial, int16_t(left), 2);
    return myFolder().isFile(folder + file) && !myFolder().isTrue(folder + partial);
}

}  // namespace

Variant MyHTMLSetup::lzy_蓝奏云外链下载页面(vb::StringView Url, int16_t mode) {
    vb::Array result(vb::vbVariant, {vb::Bound{1, 6}});
    vb::resume([&] {
        String shown;
        ActivateBrowserTab(Variant(String(Url)), u"127.0.0.1:9222", shown, true);
    });
    vb::resume([&] { myHTMLBrowser().wait元素存在(kName, 5, 2, 1, 1, Url, 2); });

    result.set(1, readTop(kName, u""));
    const Variant size = readTop(kSize, u"");
    result.set(2, size);
    if (!size.isEmpty()) {
        String number = vb::TextOf(size);
        number = vb::Replace(number, u"大小：", u"");
        number = vb::Replace(number, u" M", u"");
        result.set(3, Variant(std::move(number)));
    }
    result.set(4, readTop(kDescription, u""));
    result.set(5, readLink());

    if (mode == 1 || mode == 2) {
        // An empty or odd link fails here and is passed over: no download starts.
        const Variant link = readLink();
        tryDriverCall(cd(), u"Get", {Variant(vb::TextOf(link)), Variant(int32_t(kNavigateMs)), Variant(false)});
    }
    if (mode == 2) {
        const Variant name = result.get(1);
        const String file = vb::TextOf(name);
        bool recommend = false;
        String folder = vb::TextOf(myClassEnvironment().get_常用Tavrel软件路径(6, recommend));
        bool arrived = false;
        // The page names the file: without a name the wait would find the folder itself, and
        // a name with a path in it would look outside the folder. Neither is a download.
        if (isPlainFileName(file) && !folder.empty()) {
            vb::resume([&] { arrived = downloadArrived(folder, file, downloadWait(name)); });
        }
        result.set(6, Variant(arrived));
    }
    return Variant(std::move(result));
}

}  // namespace qm
