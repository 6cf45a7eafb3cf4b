// set_验证检测_预检: the quick test, before the environment check does anything, that the
// programs the workbooks need are installed and that Chrome and its driver agree.
#include <optional>

#include "assistant/browser/my_class_browser.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/check/environment_check.h"
#include "assistant/check/my_class_check.h"
#include "lib/array/my_array.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/my_folder.h"
#include "lib/settings/settings.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// The browser version every workbook is built against.
constexpr double kBaselineMajor = 139;

constexpr const char16_t* kConnectorInstallers[] = {
    u"C:\\Program Files (x86)\\MySQL\\Connector ODBC 8.0\\myodbc-installer.exe",
    u"C:\\Program Files\\MySQL\\Connector ODBC 8.0\\myodbc-installer.exe",
};

bool installed(int16_t itemNo, const vb::String& versionFilter) {
    bool yes = false;
    vb::resume([&] {
        const vb::Variant answer = kj::GetInstalledAppsFromRegistry(vb::String(), 2, 0, versionFilter, 2, itemNo);
        yes = answer.isBoolean() && answer.boolean();
    });
    return yes;
}

std::optional<double> numberOf(const vb::Variant& v) {
    if (!vb::IsNumeric(v)) return std::nullopt;
    std::optional<double> n;
    vb::resume([&] { n = vb::CDbl(v); });
    return n;
}

vb::String textOf(const vb::Variant& v) {
    vb::String text;
    vb::resume([&] { text = vb::CStr(v); });
    return text;
}

// The finding on the two versions, or nothing when they agree. A driver version that is no
// number (the reader's "missing file" text) agrees with nothing and never equals the
// baseline, so it falls to the "driver too old" or "browser too old" finding.
std::optional<vb::String> versionFinding(const vb::String& a, const vb::String& b) {
    const std::optional<double> na = numberOf(vb::Variant(a));
    const std::optional<double> nb = numberOf(vb::Variant(b));
    const double av = na.value_or(0);
    if (av > kBaselineMajor) return u"chrome浏览器（" + a + u"）被升级，请卸载重装";
    if (nb && av == *nb) return std::nullopt;
    if (av == kBaselineMajor) return u"chromedriver（" + b + u"）版本低，请更新";
    if (!nb || *nb == kBaselineMajor) return u"chrome浏览器（" + a + u"）版本低，请更新";
    return u"chrome浏览器（" + a + u"）与chromedriver（" + b + u"）版本不一致，请统一";
}

// The assistant's name by the window's appName label; "qmHelper" without a window or caption.
vb::String assistantName() {
    const vb::String name = windowAppName().value_or(vb::String());
    return name.empty() ? vb::String(u"qmHelper") : name;
}

}  // namespace

vb::Variant MyClassCheck::set_验证检测_预检() {
    const bool chrome = installed(1, u"!");
    const bool selenium = installed(2, u"!");
    bool connector = installed(3, u"");
    const bool wpsPlugin = installed(4, u"");
    const bool wps = installed(6, u"");

    vb::Variant findings;
    auto add = [&](const vb::String& finding) {
        int32_t count = 0;
        if (findings.isArray()) count = int32_t(findings.array().size());
        myArray().myPush(findings, vb::Variant(u"  " + vb::String(vb::CStr(vb::Variant(count + 1))) + u"、" + finding));
    };

    if (!chrome) add(u"Chrome浏览器未安装，请安装");
    if (!selenium) add(u"Selenium应用未安装，请安装");
    if (chrome && selenium) {
        vb::String a = u"0", b;
        vb::resume([&] {
            const vb::Variant version = myHTMLBrowser().get_chrome版本号_cd(3);
            a = vb::CStr(version.array().get(2));
        });
        b = textOf(myClassBrowser().get_chromedriver版本());
        if (auto finding = versionFinding(a, b)) add(*finding);
    }
    if (!connector) {
        for (const char16_t* path : kConnectorInstallers) {
            if (myFolder().isFile(path)) connector = true;
        }
        if (!connector) add(u"mysql-connector应用未安装，请安装");
    }
    if (wps && !wpsPlugin) add(u"wps宏插件未安装，请安装");

    const bool passed = !findings.isArray();
    vb::String body;
    if (passed) {
        body = u"  chrome浏览器、selenium、mysql、wpsvba等应用均已安装";
    } else {
        body = vb::Join(findings.array(), u"；\n") + u"\n\n请至Tavrel小助理（" + assistantName() + u"）处理相应问题！";
    }
    const vb::String text = u"官方网站 - " + settings::makerSiteAddress() +
                            u"\n   （更多软件及高清操作视频下载，更多常用功能的使用帮助）\n\n验证结果：\n" + body;
    return vb::Variant(vb::Array::vector({vb::Variant(passed), vb::Variant(text)}));
}

MyClassCheck& myClassCheck() {
    static MyClassCheck instance;
    return instance;
}

}  // namespace qm
