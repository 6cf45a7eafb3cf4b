#include "lib/files/launch.h"

#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/launcher.h"

namespace qm {

bool launchApplication(vb::StringView path, vb::StringView Name, vb::StringView param, int16_t No,
                       vb::StringView app) {
    // The command text the system shows for this start; nothing runs it as a command line.
    (void)myFolder().get_fullPathName(path, Name, param, app);
    vb::String joined(path);
    if (!path.empty() && !Name.empty()) {
        if (joined.back() != u'\\') joined += u'\\';
        joined += Name;
    }
    if (No == 1 || No == 2) {
        platform::LaunchRequest r;
        r.windowStyle = platform::kWindowHidden;
        r.wait = No == 1;
        if (app == MyFolder::kNoApp) {
            r.program = joined;
        } else {
            r.program = vb::String(app);
            if (!joined.empty()) r.arguments.push_back(joined);
        }
        for (auto& a : platform::splitArguments(param)) r.arguments.push_back(std::move(a));
        if (!r.program.empty()) platform::launch(r);
    }
    platform::waitClock().sleep(300);
    return true;
}

}  // namespace qm
