/*
 * Serves a late-bound "Run" call for the global ShellObject. invoke takes the command, fills a
 * missing style with 1 and a missing wait with false, and passes them to Run. Run splits the
 * command text into a launch request, sets the style and wait, and launches it. ensureShellObject
 * puts a new ShellRunner into ShellObject only when it holds no object, so callers share one
 * object.
 */
#include "assistant/common/shell_object.h"

#include "lib/files/launch.h"
#include "platform/launcher.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace qm {

vb::Variant ShellObject;

namespace {

// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), what WScript.Shell's Run raises.
constexpr int32_t kCannotStart = -2147024894;

}  // namespace

int32_t ShellRunner::Run(vb::StringView command, int32_t windowStyle, bool wait) {
    platform::LaunchRequest request = splitCommandText(command);
    request.windowStyle = windowStyle;
    request.wait = wait;
    // An empty program never reaches the launcher; a default result counts as not started, so it
    // raises like a failed start.
    const platform::LaunchResult r = request.program.empty() ? platform::LaunchResult{} : platform::launch(request);
    if (!r.started) vb::raise(kCannotStart, u"系统找不到指定的文件。", u"WshShell.Run");
    // A waited start that reports no exit code answers 0.
    return wait ? r.exitCode.value_or(0) : 0;
}

vb::Variant ShellRunner::invoke(vb::StringView name, vb::CallKind kind, vb::Args args) {
    // The name matches in any case ("run" works); Let or Set, or any other name, raises 438.
    if (!vb::equalsIgnoreCase(name, u"Run") || kind == vb::CallKind::Let || kind == vb::CallKind::Set)
        vb::raiseNoSuchMember(name);
    const vb::Variant& style = vb::argAt(args, 1);
    const vb::Variant& wait = vb::argAt(args, 2);
    return vb::Variant(Run(vb::CStr(vb::argAt(args, 0)), style.isMissing() ? 1 : vb::CLng(style),
                           !wait.isMissing() && vb::CBool(wait)));
}

vb::Variant& ensureShellObject() {
    if (!ShellObject.isObject() || ShellObject.isNothing()) ShellObject = vb::Variant(vb::makeRef<ShellRunner>());
    return ShellObject;
}

}  // namespace qm
