// dialogs_backend.h on Linux: no box is ever shown; the answer queue and the headless
// answers stay in dialogs.cpp.
#include "platform/dialogs_backend.h"

namespace platform::backend {

// No desktop to show a box on: every box is answered from the queue or headlessly.
bool dialogsHeadless() { return true; }

std::optional<int32_t> showMessageBox(const vb::String&, int32_t, const vb::String&) {
    return std::nullopt;
}

std::optional<InputBoxResult> showInputBox(const vb::String&, const vb::String&, const vb::String&) {
    return std::nullopt;
}

std::optional<InputBoxResult> showFolderPicker(const vb::String&) { return std::nullopt; }

}  // namespace platform::backend
