#include "platform/testing/added_drive.h"

#include <windows.h>

#include <cstdlib>
#include <string>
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

// Starts a Unix program (Wine starts it, but its handle cannot be waited on).
void runUnix(vb::StringView program, const std::vector<vb::String>& arguments) {
    vb::String line = quoteArgument(program);
    for (const auto& a : arguments) line += u" " + quoteArgument(a);
    std::wstring commandLine = win32::wide(line);
    const std::wstring application = win32::wide(program);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                       &pi)) {
        const win32::Handle process(pi.hProcess), thread(pi.hThread);  // nothing waits on them
    }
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
        runUnix(u"Z:\\bin\\ln", {u"-sfn", unixPath(target), link});
    } else {
        const wchar_t name[] = {wchar_t(letter), L':', 0};
        DefineDosDeviceW(0, name, win32::wide(target).c_str());
    }
    added_ = waitUntil([&] { return driveExists(letter_); }, 5000);
}

void AddedDrive::remove() {
    if (!added_) return;
    if (const vb::String link = linkOf(letter_); !link.empty()) {
        runUnix(u"Z:\\bin\\rm", {u"-f", link});
    } else {
        const wchar_t name[] = {wchar_t(letter_), L':', 0};
        DefineDosDeviceW(DDD_REMOVE_DEFINITION, name, nullptr);
    }
    waitUntil([&] { return !driveExists(letter_); }, 5000);
    added_ = false;
}

AddedDrive::~AddedDrive() { remove(); }

}  // namespace platform
