// paths.h on Windows, where a Windows path is already native: no drive mapping belongs here.
#include <windows.h>

#include "platform/paths.h"

namespace fs = std::filesystem;

namespace platform {

fs::path toNative(vb::StringView windowsPath) {
    return fs::path(std::wstring(windowsPath.begin(), windowsPath.end()));
}

vb::String fromNative(const fs::path& nativePath) {
    const std::wstring& w = nativePath.native();
    return vb::String(w.begin(), w.end());
}

std::vector<char16_t> existingDrives() {
    std::vector<char16_t> drives;
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i)
        if (mask & (DWORD(1) << i)) drives.push_back(char16_t(u'A' + i));
    return drives;
}

bool driveExists(char16_t letter) {
    if (letter >= u'a' && letter <= u'z') letter = char16_t(letter - 32);
    if (letter < u'A' || letter > u'Z') return false;
    return (GetLogicalDrives() >> (letter - u'A')) & 1;
}

fs::path drivesRoot() { return {}; }

}  // namespace platform
