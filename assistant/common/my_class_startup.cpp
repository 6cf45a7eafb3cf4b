#include "assistant/common/my_class_startup.h"

#include <cmath>

#include "lib/environment/my_class_environment.h"
#include "lib/files/launch.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "runtime/convert.h"

namespace qm {

bool MyClassStartup::open_Application(vb::StringView path, vb::StringView Name, vb::StringView param, int16_t No,
                                      vb::StringView app) {
    return launchApplication(path, Name, param, No, app);
}

bool MyClassStartup::openURL(vb::StringView Url, int16_t chrome优先1系统默认2) {
    if (chrome优先1系统默认2 != 1 && chrome优先1系统默认2 != 2) return false;
    if (chrome优先1系统默认2 == 1) {
        const vb::String chrome = vb::TextOf(myClassEnvironment().get_常用App安装路径(1, u"", u"", 1, 1, 1, false, false));
        if (!chrome.empty()) {
            // The path found is the one started: a bare "chrome.exe" would miss a browser
            // that only lives in the base folder. "--" ends the browser's switches, so an
            // address that begins with "-" is opened as an address, never taken as a switch.
            platform::LaunchRequest request{chrome, {u"--remote-debugging-port=9222", u"--", vb::String(Url)},
                                            platform::kWindowNormal, false};
            if (platform::launch(request).started) return true;
        }
    }
    platform::launch(platform::LaunchRequest{vb::String(Url), {}, platform::kWindowNormal, false});
    return false;
}

bool MyClassStartup::aWait(float second, bool 交出控制权, int16_t num2) {
    const double total = double(second) * 1000.0;
    if (!(total > 0.0)) return true;  // nothing to wait for (NaN included)
    const double rounded = num2 == 0 ? 0.0 : std::nearbyint(total / num2);
    const uint32_t slice = rounded < 50.0 || !(rounded < 4294967295.0) ? 50u : uint32_t(rounded);
    platform::WaitClock& clock = platform::waitClock();
    const uint32_t start = clock.tick();
    for (;;) {
        const uint32_t passed = platform::elapsed(start, clock.tick());
        if (double(passed) > total) return true;
        if (交出控制权) {
            clock.sleep(slice);
            clock.pumpMessages();
        }
        // Without pumping the clock is read again at once: the thread stays busy and the
        // window handles nothing until the time has passed.
    }
}

MyClassStartup& myClassStartup() {
    static MyClassStartup instance;
    return instance;
}

}  // namespace qm
