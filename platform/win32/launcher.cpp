// launcher.h's system launcher on Windows: ShellExecuteExW only; quoting stays in launcher.cpp.
#include <windows.h>
#include <shellapi.h>

#include "platform/launcher.h"

namespace platform {

namespace {

std::wstring wide(vb::StringView s) { return std::wstring(s.begin(), s.end()); }

class Win32Launcher : public Launcher {
public:
    LaunchResult launch(const LaunchRequest& request) override {
        vb::String params;
        for (const auto& a : request.arguments) {
            if (!params.empty()) params += u' ';
            params += quoteArgument(a);
        }
        const std::wstring file = wide(request.program), parameters = wide(params);
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
        info.lpFile = file.c_str();
        info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
        info.nShow = request.windowStyle;
        if (!ShellExecuteExW(&info)) return {};
        LaunchResult r{true, 0, std::nullopt};
        if (info.hProcess) {
            r.processId = GetProcessId(info.hProcess);
            if (request.wait) {
                WaitForSingleObject(info.hProcess, INFINITE);
                DWORD code = 0;
                if (GetExitCodeProcess(info.hProcess, &code)) r.exitCode = int32_t(code);
            }
            CloseHandle(info.hProcess);
        }
        return r;
    }
};

}  // namespace

Launcher& systemLauncher() {
    static Win32Launcher l;
    return l;
}

}  // namespace platform
