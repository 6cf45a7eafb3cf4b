// The start-up probe's baseline: one top-level window with the assistant's window style and
// client size and nothing in it, shown at once, then the message loop. What the system and
// Wine cost to start any windowed program, against which qmHelper.exe's start is weighed.
#include <windows.h>

#include "assistant/window/environment_form.h"

namespace {

LRESULT CALLBACK bareProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(h, msg, w, l);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = bareProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"qm_bare_window";
    RegisterClassExW(&wc);

    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT r{0, 0, MulDiv(qm::window::kClientWidth, dpi, 1440), MulDiv(qm::window::kClientHeight, dpi, 1440)};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    HWND top = CreateWindowExW(0, wc.lpszClassName, L"Tavrel小助理（qmHelper）", style, CW_USEDEFAULT, CW_USEDEFAULT,
                               r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    if (!top) return 1;
    ShowWindow(top, SW_SHOW);
    UpdateWindow(top);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
