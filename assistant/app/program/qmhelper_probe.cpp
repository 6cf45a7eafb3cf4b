// Waits up to 30 s for a visible window of the assistant (class 环境配置) on its own desktop
// and, once there is one, creates the file named by its command line. A script starts it in
// the same Wine desktop as the assistant: a program started there through explorer does
// not hand its exit code back, a file it makes is seen at once.
#include <windows.h>

#include <cwchar>

#include "platform/win32/win32_support.h"

namespace {

BOOL CALLBACK findAssistant(HWND h, LPARAM found) {
    wchar_t name[64] = {};
    GetClassNameW(h, name, 64);
    if (wcscmp(name, L"环境配置") != 0 || !IsWindowVisible(h)) return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR words, int) {
    const DWORD start = GetTickCount();
    do {
        bool found = false;
        EnumWindows(findAssistant, LPARAM(&found));
        if (found) {
            if (words && *words) {
                const platform::win32::Handle made(
                    CreateFileW(words, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            }
            return 0;
        }
        Sleep(50);
    } while (GetTickCount() - start < 30000);
    return 1;
}
