// paths.h on Windows, where a Windows path is already native: no drive mapping belongs here.
#include <windows.h>

#include "platform/paths.h"
#include "platform/win32/win32_support.h"

namespace fs = std::filesystem;

namespace platform {

fs::path toNative(vb::StringView windowsPath) {
    return fs::path(win32::wide(windowsPath));
}

vb::String fromNative(const fs::path& nativePath) {
    const std::wstring& w = nativePath.native();
    return vb::String(w.begin(), w.end());
}

namespace {

// A drive exists when its root tests as a folder: GetLogicalDrives misses a drive added
// while the program runs (Wine's list is made when its server starts). An empty card
// reader or disc drive would otherwise ask the user to insert a disk: those boxes are off
// for the test.
bool rootIsFolder(char16_t upper) {
    const wchar_t root[] = {wchar_t(upper), L':', L'\\', 0};
    DWORD previous = 0;
    const bool quiet = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous);
    const DWORD attributes = GetFileAttributesW(root);
    if (quiet) SetThreadErrorMode(previous, nullptr);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::vector<char16_t> existingDrives() {
    std::vector<char16_t> drives;
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter)
        if (rootIsFolder(letter)) drives.push_back(letter);
    return drives;
}

bool driveExists(char16_t letter) {
    if (letter >= u'a' && letter <= u'z') letter = char16_t(letter - 32);
    if (letter < u'A' || letter > u'Z') return false;
    return rootIsFolder(letter);
}

fs::path drivesRoot() { return {}; }

}  // namespace platform
