// qmHelper.exe: the portable start-up road, then the window's message loop. The window's
// Win32 view is made with the window; the listing's reply wakes the loop with a thread
// message, and the tasks posted to the window's thread run after every message.
#include <windows.h>

#include <memory>

#include "assistant/app/main_road.h"
#include "assistant/window/win32/win32_view.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    static std::unique_ptr<qm::window::Win32View> view;
    const DWORD thread = GetCurrentThreadId();
    qm::windowSystem().makeView = [](qm::window::环境配置& form) {
        view = std::make_unique<qm::window::Win32View>(form);
    };
    qm::windowSystem().wake = [thread] { PostThreadMessageW(thread, WM_NULL, 0, 0); };
    qm::Main();
    MSG msg;
    for (;;) {
        qm::window::Form::deliverPosted();
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
