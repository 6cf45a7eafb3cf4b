// The program's road from start to window: Main, the one window 环境配置 with its
// Initialize, Load, Activate and closing work, and the download list's listing, fetched on a
// worker thread while the window is already up and filled in on the window's thread.
#pragma once

#include <functional>

#include "assistant/window/environment_form.h"
#include "runtime/string.h"

namespace qm {

// The program's entry: the title of boxes, the browser driver's classes, the catalogue, then
// the command line's string through the runner or, without one, the window. Returns once
// the window is up; the process then runs until it is closed. A string whose header neither
// shows the window nor ends the process ends it once its commands have run: nothing would
// ever end a process without a window.
void Main();
// Main over the string given in place of the command line's.
void runMain(vb::String startString);

// What the system adds to the portable road: the view of the window when it is created
// (nothing: headless, as Linux and most tests run it) and a nudge for the window's thread
// once the listing's reply waits for it there (the Win32 message loop sleeps until a message
// comes; headless, the next pump delivers it).
struct WindowSystem {
    std::function<void(window::环境配置&)> makeView;
    std::function<void()> wake;
};
WindowSystem& windowSystem();

// The one window; null until created.
window::环境配置* theWindow();
// Creates the window when there is none (Initialize and Load run), then sets CurrentForm
// and oUF to it.
window::环境配置& ensureWindow();
// Shows the window without waiting, creating it first when there is none.
void openWindow();

// Load: the lists from the catalogue, the listing started, List1's first row chosen by
// whether the main folder is valid. The listing's rows reach List3 once its reply is back
// (a posted task on the window's thread), or at the first read of List3, which waits for
// the reply with messages pumped.
void FillMainLists(window::环境配置& form);

// Test-only: waits for a listing still on its way and forgets the window, so that a test
// starts a run afresh.
void resetMainRoadForTests();

}  // namespace qm
