#include "platform/testing/added_drive.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "platform/launcher.h"
#include "platform/paths.h"
#include "platform/testing/test_child.h"
#include "platform/win32/win32_support.h"

namespace platform {

namespace {

// The prefix when this runs under Wine; nullptr on Windows.
const char* winePrefix() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")) return nullptr;
    return std::getenv("WINEPREFIX");
}

// The Unix path of a Windows path, as Wine maps it.
vb::String unixPath(vb::StringView path) {
    using ToUnix = char* (*)(const wchar_t*);
    const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = toUnix ? toUnix(win32::wide(path).c_str()) : nullptr;
    if (!name) return {};
    vb::String out = vb::fromUtf8(name);
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

// This environment with QM_TEST_CHILD set to `instructions`, as CreateProcessW takes it.
std::wstring environmentWith(const vb::String& instructions) {
    static constexpr std::wstring_view kName = L"QM_TEST_CHILD=";
    std::wstring block;
    if (wchar_t* strings = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = strings; *entry; entry += wcslen(entry) + 1) {
            const std::wstring_view e(entry);
            if (e.size() >= kName.size() && _wcsnicmp(entry, kName.data(), kName.size()) == 0) continue;
            block.append(e).push_back(L'\0');
        }
        FreeEnvironmentStringsW(strings);
    }
    block.append(kName).append(win32::wide(instructions)).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

// Starts a Unix program from the test child (its "run" instruction), never from this
// process: for a Unix program Wine's CreateProcessW hands back handles it never filled,
// values left on its stack, and closing them here closed whatever handles of the test
// program had those numbers (seen: a registry key, the thread's message queue, the standard
// input). The child ends once the program has started; the program itself cannot be waited
// on. "" when the child started it, else why not.
std::string runUnix(vb::StringView program, const std::vector<vb::String>& arguments) {
    const vb::String child = testChildProgram();
    if (child.empty()) return "no test child (QM_TEST_CHILD_PROGRAM)";
    std::wstring environment = environmentWith(joinArguments(u"run " + quoteArgument(program), arguments));
    std::wstring commandLine = win32::wide(quoteArgument(child));
    const std::wstring application = win32::wide(child);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!win32::startProcess(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                             CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &si, &pi))
        return "the test child did not start (error " + std::to_string(GetLastError()) + ")";
    const win32::Handle process(pi.hProcess), thread(pi.hThread);
    if (WaitForSingleObject(process.get(), 10000) != WAIT_OBJECT_0) return "the test child did not end within 10 s";
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code) || code != 0)
        return "the test child ended with code " + std::to_string(code);
    return {};
}

// Says on the error stream why a drive did not come or go: the world that needed it only
// knows that it is not ready.
void tell(char16_t letter, const char* what, const std::string& why) {
    std::fprintf(stderr, "added drive %c: %s: %s\n", char(letter), what, why.c_str());
}

vb::String linkOf(char16_t letter) {
    const char* prefix = winePrefix();
    if (!prefix) return {};
    const char lower = char(letter >= u'A' && letter <= u'Z' ? letter + 32 : letter);
    return vb::fromUtf8(std::string(prefix) + "/dosdevices/" + lower + ":");
}

}  // namespace

AddedDrive::AddedDrive(char16_t letter, vb::StringView target) : letter_(letter) {
    if (driveExists(letter)) return;
    if (const vb::String link = linkOf(letter); !link.empty()) {
        // A link left by a run that ended before its clean-up points nowhere (the drive does
        // not exist): -f replaces it.
        if (const std::string why = runUnix(u"Z:\\bin\\ln", {u"-sfn", unixPath(target), link}); !why.empty()) {
            tell(letter, "not made", why);
            return;
        }
    } else {
        const wchar_t name[] = {wchar_t(letter), L':', 0};
        DefineDosDeviceW(0, name, win32::wide(target).c_str());
    }
    added_ = waitUntil([&] { return driveExists(letter_); }, 5000);
    if (!added_) tell(letter, "not there", "still missing after 5 s");
}

void AddedDrive::remove() {
    if (!added_) return;
    if (const vb::String link = linkOf(letter_); !link.empty()) {
        if (const std::string why = runUnix(u"Z:\\bin\\rm", {u"-f", link}); !why.empty())
            tell(letter_, "not removed", why);
    } else {
        const wchar_t name[] = {wchar_t(letter_), L':', 0};
        DefineDosDeviceW(DDD_REMOVE_DEFINITION, name, nullptr);
    }
    if (!waitUntil([&] { return !driveExists(letter_); }, 5000)) tell(letter_, "not removed", "still there after 5 s");
    added_ = false;
}

AddedDrive::~AddedDrive() { remove(); }

}  // namespace platform
