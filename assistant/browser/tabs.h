// Standing on the right Chrome tab before a page operation: the common road ActivateBrowserTab,
// and the switch into a page's first visible frame.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

// Makes sure the library object and a live session exist, then brings `cd` onto the wanted
// tab. `modeOrUrl`: a window mode 1 to 6 (1 leaves the window, 2 maximises, 3 1300 x 800,
// 4 1000 x 700, 5 600 x 400, 6 30 x 10), or a target address, which is written into `Url`
// (mode 1). An empty `Url` only makes the page visible; another address is searched among
// the tabs, and a web address that no tab shows is opened in a new one. With `checkAlive` a
// target that is already the current page answers whether the session is alive, else false.
// The window mode applies when the answer is true. The debugger address is not read: the
// session uses the module's port.
bool ActivateBrowserTab(const vb::Variant& modeOrUrl, vb::StringView debugAddress, vb::String& Url,
                        bool checkAlive = true);
bool ActivateBrowserTab(const vb::Variant& modeOrUrl, vb::StringView debugAddress, vb::String&& Url,
                        bool checkAlive = true);

// Switches `cd` to the parent frame, then into the page's first iframe not hidden by an
// inline "display: none;". Without one the driver stays in the parent frame. Never raises.
void SwitchToVisibleFrame();

// What the tab routines ask of the page probes and of the element engine, which live in
// files of their own and are wired in here by them:
// - whether the page holds a marker element (true for an empty marker; when none is set,
//   MyHTMLBrowser::is_辅助元素 answers);
// - how many elements match "#pic" in the top document (the engine's count through jQuery,
//   0.3 s), the picture the portal shows in place of a page when the login has lapsed.
// When no count is set, the element engine counts (loginPictureCount).
struct TabPageProbes {
    std::function<bool(vb::StringView marker)> markerPresent;
    std::function<int32_t()> loginPictureCount;
};
TabPageProbes& tabPageProbes();

}  // namespace qm
