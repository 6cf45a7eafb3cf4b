/*
 * Sends the clipboard calls to a clipboard a test has installed, or otherwise to the system's. The
 * pointer is swapped atomically, so callers never take a lock to read it.
 */
#include "platform/clipboard.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<Clipboard*> installed{nullptr};

Clipboard& current() {
    Clipboard* c = installed.load(std::memory_order_acquire);
    return c ? *c : systemClipboard();
}
}  // namespace

bool putClipboardText(vb::StringView text) { return current().putText(text); }

// A clipboard with no text and one that could not be read both give "", so callers cannot tell
// them apart.
vb::String clipboardText() { return current().text().value_or(vb::String()); }

bool clearClipboard() { return current().clear(); }

void setClipboard(Clipboard* clipboard) { installed.store(clipboard, std::memory_order_release); }

}  // namespace platform
