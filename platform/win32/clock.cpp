// clock_backend.h and clock.h's sleep and pump on Windows: system calls only, no tick arithmetic.
#include <windows.h>
#include <mmsystem.h>

#include "platform/clock_backend.h"
#include "platform/clock.h"

namespace platform {

uint32_t backend::systemTickCount() { return timeGetTime(); }

void sleep(uint32_t ms) { Sleep(ms); }

void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave WM_QUIT for the thread's main message loop to see.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    backend::runPumpHook();
}

}  // namespace platform
