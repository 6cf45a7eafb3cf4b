// launcher.h's system launcher on Windows: CreateProcessW for a program given by its path,
// ShellExecuteExW for the rest; quoting stays in launcher.cpp.
#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "platform/launcher.h"
#include "platform/win32/win32_support.h"

namespace platform {

namespace {

// ERROR_ELEVATION_REQUIRED (not in every SDK's headers).
constexpr DWORD kErrorElevationRequired = 740;

using win32::wide;

bool endsWithIgnoringCase(vb::StringView s, vb::StringView tail) {
    return s.size() >= tail.size() && vb::equalsIgnoreCase(s.substr(s.size() - tail.size()), tail);
}

// A program given by its path (not a bare name, which ShellExecuteExW looks up in App Paths
// as well as on the search path).
bool isProgramPath(vb::StringView program) {
    return program.find_first_of(u"\\/:") != vb::StringView::npos &&
           (endsWithIgnoringCase(program, u".exe") || endsWithIgnoringCase(program, u".com"));
}

using win32::Handle;

void finish(HANDLE process, bool wait, LaunchResult& r) {
    r.processId = GetProcessId(process);
    if (wait) {
        WaitForSingleObject(process, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process, &code)) r.exitCode = int32_t(code);
    }
}

// CreateProcessW with the null device as the standard streams and no other handle
// inherited: a child that kept the caller's output pipe would keep a reader of that pipe
// (ctest, a capturing parent) waiting until the child ends. nullopt when the program needs
// elevation, which only the shell can ask for.
std::optional<LaunchResult> createProcess(const LaunchRequest& request, const vb::String& params) {
    if (win32::handlewatch::refusesUnixProgram(wide(request.program))) return LaunchResult{};
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    Handle in(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0,
                          nullptr));
    Handle out(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0,
                           nullptr));
    if (!in.get() || !out.get()) return LaunchResult{};

    HANDLE inherited[2] = {in.get(), out.get()};
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> storage(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return LaunchResult{};
    const bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                  sizeof inherited, nullptr, nullptr);

    STARTUPINFOEXW info{};
    info.StartupInfo.cb = sizeof info;
    info.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    info.StartupInfo.hStdInput = in.get();
    info.StartupInfo.hStdOutput = out.get();
    info.StartupInfo.hStdError = out.get();
    info.StartupInfo.wShowWindow = WORD(request.windowStyle);
    info.lpAttributeList = listed ? attributes : nullptr;

    const std::wstring application = wide(request.program);
    std::wstring commandLine = wide(quoteArgument(request.program));
    if (!params.empty()) commandLine += L" " + wide(params);
    PROCESS_INFORMATION process{};
    const BOOL ok = win32::startProcess(application.c_str(), commandLine.data(), nullptr, nullptr, listed,
                                        listed ? EXTENDED_STARTUPINFO_PRESENT : 0, nullptr, nullptr,
                                        &info.StartupInfo, &process);
    const DWORD error = ok ? 0 : GetLastError();
    DeleteProcThreadAttributeList(attributes);
    if (!ok) {
        if (error == kErrorElevationRequired) return std::nullopt;
        return LaunchResult{};
    }
    Handle(process.hThread).reset();  // nothing waits on the first thread
    const Handle child(process.hProcess);
    LaunchResult r{true, 0, std::nullopt};
    finish(child.get(), request.wait, r);
    return r;
}

LaunchResult shellExecute(const LaunchRequest& request, const vb::String& params) {
    const std::wstring file = wide(request.program), parameters = wide(params);
    if (win32::handlewatch::refusesUnixProgram(file)) return {};
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpFile = file.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.nShow = request.windowStyle;
    if (!ShellExecuteExW(&info)) return {};
    LaunchResult r{true, 0, std::nullopt};
    if (const Handle child(info.hProcess); child) finish(child.get(), request.wait, r);
    return r;
}

class Win32Launcher : public Launcher {
public:
    LaunchResult launch(const LaunchRequest& request) override {
        const vb::String params = joinArguments({}, request.arguments);
        if (isProgramPath(request.program))
            if (auto r = createProcess(request, params)) return *r;
        return shellExecute(request, params);
    }
};

}  // namespace

Launcher& systemLauncher() {
    static Win32Launcher l;
    return l;
}

}  // namespace platform
