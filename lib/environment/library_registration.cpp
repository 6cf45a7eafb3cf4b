/*
 * Builds the system registration tool's argument list for a mode and hands it to the elevated
 * starter, returning the mode's truth value with the start it made.
 */
#include "lib/environment/library_registration.h"

#include "platform/system_info.h"

namespace qm {

RegistrationStart startLibraryRegistration(vb::StringView fullpath, int16_t mode) {
    if (mode != 1 && mode != 2) return {};
    vb::String tool = platform::systemFolder();
    // When the system folder comes back empty, the fixed System32 path is used.
    tool = tool.empty() ? vb::String(u"C:\\Windows\\System32\\regsvr32.exe") : tool + u"\\regsvr32.exe";
    platform::LaunchRequest request{tool, {}, platform::kWindowNormal, false};
    if (mode == 2) request.arguments.push_back(u"/u");
    request.arguments.push_back(u"/s");
    request.arguments.emplace_back(fullpath);
    return {vb::Variant(mode == 1), platform::startElevated(request)};
}

vb::Variant get_注册Dll文件(vb::StringView fullpath, int16_t mode) { return startLibraryRegistration(fullpath, mode).result; }

}  // namespace qm
