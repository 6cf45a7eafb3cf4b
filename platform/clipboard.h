// The clipboard's text, as the assistant puts a report on it, reads it back and clears it.
//
// Windows: the system clipboard in its Unicode text format (CF_UNICODETEXT); a clipboard
//          that another program holds open is tried again for a short while.
// Linux:   text held in the process; nothing outside it sees or changes it.
// Tests put an in-memory clipboard in place of the system's.
#pragma once

#include <mutex>
#include <optional>

#include "runtime/string.h"

namespace platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces whatever the clipboard holds by `text`. False when it could not be opened.
    virtual bool putText(vb::StringView text) = 0;
    // The clipboard's text; nullopt when it holds none (or could not be opened).
    virtual std::optional<vb::String> text() = 0;
    // Empties the clipboard. False when it could not be opened.
    virtual bool clear() = 0;
};

// Through the installed clipboard (the system's unless a test installed another).
bool putClipboardText(vb::StringView text);
// "" when the clipboard holds no text.
vb::String clipboardText();
bool clearClipboard();

// nullptr: the system's clipboard again. The caller keeps the clipboard alive while installed.
void setClipboard(Clipboard* clipboard);
// The system's clipboard, whatever is installed.
Clipboard& systemClipboard();

// A clipboard in memory: the posix backend's, and the stand-in tests install.
class MemoryClipboard : public Clipboard {
public:
    bool putText(vb::StringView text) override {
        std::lock_guard lock(mutex_);
        text_ = vb::String(text);
        return true;
    }
    std::optional<vb::String> text() override {
        std::lock_guard lock(mutex_);
        return text_;
    }
    bool clear() override {
        std::lock_guard lock(mutex_);
        text_.reset();
        return true;
    }

private:
    std::mutex mutex_;
    std::optional<vb::String> text_;
};

class ScopedClipboard {
public:
    explicit ScopedClipboard(Clipboard& c) { setClipboard(&c); }
    ~ScopedClipboard() { setClipboard(nullptr); }
    ScopedClipboard(const ScopedClipboard&) = delete;
    ScopedClipboard& operator=(const ScopedClipboard&) = delete;
};

}  // namespace platform
