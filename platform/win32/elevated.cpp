// elevated.h's starter on Windows: ShellExecuteExW "runas" on a worker thread with COM
// initialised, which then waits for the program and settles the start.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>
#include <thread>

#include "platform/elevated.h"
#include "platform/win32/win32_support.h"

namespace platform {

namespace {

using win32::wide;

ElevatedOutcome runElevated(const std::wstring& file, const std::wstring& parameters, int show) {
    if (win32::handlewatch::refusesUnixProgram(file))
        return {false, std::nullopt, std::error_code(ERROR_BAD_EXE_FORMAT, std::system_category())};
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // NOASYNC: this thread ends when the start is settled, so the shell must not hand the
    // execution to a thread of its own.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.nShow = show;
    if (!ShellExecuteExW(&info)) {
        DWORD error = GetLastError();
        if (error == 0) error = ERROR_ACCESS_DENIED;
        return {false, std::nullopt, std::error_code(int(error), std::system_category())};
    }
    ElevatedOutcome outcome{true, std::nullopt, {}};
    if (const win32::Handle child(info.hProcess); child) {
        WaitForSingleObject(child.get(), INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(child.get(), &code)) outcome.exitCode = int32_t(code);
    }
    return outcome;
}

class Win32ElevatedStarter : public ElevatedStarter {
public:
    ElevatedStartRef start(const LaunchRequest& request) override {
        auto started = std::make_shared<ElevatedStart>();
        const vb::String params = joinArguments({}, request.arguments);
        std::thread([started, file = wide(request.program), parameters = wide(params),
                     show = int(request.windowStyle)] {
            const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
            started->settle(runElevated(file, parameters, show));
            if (SUCCEEDED(hr)) CoUninitialize();
        }).detach();
        return started;
    }
};

}  // namespace

ElevatedStarter& systemElevatedStarter() {
    static Win32ElevatedStarter s;
    return s;
}

}  // namespace platform
