// The operating system's side of dialogs.h: one implementation in posix/, one in win32/.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/dialogs.h"
#include "runtime/string.h"

namespace platform::backend {

// True when no box can be shown at all (Linux); otherwise the real boxes, which give
// nullopt when they could not be shown.
bool dialogsHeadless();
std::optional<int32_t> showMessageBox(const vb::String& prompt, int32_t buttons,
                                      const vb::String& title);
std::optional<InputBoxResult> showInputBox(const vb::String& prompt, const vb::String& title,
                                           const vb::String& defaultText);
// The folder dialog: the chosen folder, an InputBoxResult with `cancelled` when the user
// cancelled, nullopt when it could not be shown.
std::optional<InputBoxResult> showFolderPicker(const vb::String& title);

}  // namespace platform::backend
