#include "lib/files/launch.h"

#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/launcher.h"

namespace qm {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

platform::LaunchRequest splitCommandText(vb::StringView text) {
    platform::LaunchRequest r;
    if (text.empty()) return r;
    // A document or program named whole ("C:\my dir\a b.xlsx", a folder) opens as it is.
    if (text.front() != u'"' && myFolder().isTrue(text)) {
        r.program = vb::String(text);
        return r;
    }
    // An unquoted program path with blanks ("C:\Program Files\...\chrome.exe --x"): the
    // longest prefix that ends in ".exe", is followed by a blank and names a file.
    if (text.front() != u'"') {
        constexpr vb::StringView kExe = u".exe";
        for (size_t end = text.size(); end >= kExe.size(); --end) {
            if (end >= text.size() || !isBlank(text[end])) continue;
            if (!vb::equalsIgnoreCase(text.substr(end - kExe.size(), kExe.size()), kExe)) continue;
            const vb::StringView program = text.substr(0, end);
            if (!platform::fileExists(program)) continue;
            r.program = vb::String(program);
            r.arguments = platform::splitArguments(text.substr(end));
            return r;
        }
    }
    auto items = platform::splitArguments(text);
    if (items.empty()) return r;
    r.program = std::move(items.front());
    r.arguments.assign(std::make_move_iterator(items.begin() + 1), std::make_move_iterator(items.end()));
    return r;
}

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
        if (app == MyFolder::kNoApp) {
            r = splitCommandText(joined);
        } else {
            r.program = vb::String(app);
            if (!joined.empty()) r.arguments.push_back(joined);
        }
        r.windowStyle = platform::kWindowHidden;
        r.wait = No == 1;
        for (auto& a : platform::splitArguments(param)) r.arguments.push_back(std::move(a));
        if (!r.program.empty()) platform::launch(r);
    }
    platform::waitClock().sleep(300);
    return true;
}

}  // namespace qm
