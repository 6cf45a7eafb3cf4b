// chromedriver for the Windows test programs under Wine: it starts tools/test-chromedriver.sh
// (Debian's chromedriver, detached and bounded in time) with the arguments it was given, and
// ends.
//
// The test programs must not start that script themselves. A program that is no Windows
// program can only be started through the shell there, and Wine's shell then hands back and
// closes handles it never filled: values left on its stack, which close whatever handle of
// the caller's happens to have that number (seen: Winsock's event of a thread, after which
// every socket of that thread failed). Started from here with handles set to zero, nothing
// is closed by mistake, and a mistake would only reach this short-lived program.
#include <windows.h>

#include <string>

int main() {
    // What follows this program's own name on its command line.
    const wchar_t* rest = GetCommandLineW();
    if (*rest == L'"') {
        ++rest;
        while (*rest && *rest != L'"') ++rest;
        if (*rest) ++rest;
    } else {
        while (*rest && *rest != L' ' && *rest != L'\t') ++rest;
    }
    std::wstring command = L"\"" QM_WINE_CHROMEDRIVER_SCRIPT L"\"";
    command += rest;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 1;
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);
    return 0;
}
