// clipboard.h's system clipboard on Linux: the one in memory; the switch to an installed
// clipboard stays in clipboard.cpp.
#include "platform/clipboard.h"

namespace platform {

// No desktop session to share a clipboard with: the text stays in the process, which is
// what the assistant's own round trips (put a report, read it back) need.
Clipboard& systemClipboard() {
    static MemoryClipboard clipboard;
    return clipboard;
}

}  // namespace platform
