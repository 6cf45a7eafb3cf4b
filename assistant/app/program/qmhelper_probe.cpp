// Exits 0 when a visible window of the assistant (class 环境配置) exists on this desktop, 1
// otherwise: run in the same Wine desktop as the assistant, it tells a script the window is up.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    HWND w = FindWindowW(L"环境配置", nullptr);
    return w && IsWindowVisible(w) ? 0 : 1;
}
