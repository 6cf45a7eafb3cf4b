// clipboard.h's system clipboard on Windows: OpenClipboard and CF_UNICODETEXT; the switch to
// an installed clipboard stays in clipboard.cpp.
#include "platform/clipboard.h"

#include <windows.h>

#include <cstring>

namespace platform {

namespace {

// Another program may hold the clipboard open for a moment (a clipboard manager reading
// what was just put there): a few tries 10 ms apart.
bool openClipboard() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(10);
    }
    return false;
}

struct ClipboardSession {
    bool open = openClipboard();
    ~ClipboardSession() {
        if (open) CloseClipboard();
    }
};

class SystemClipboard : public Clipboard {
public:
    bool putText(vb::StringView text) override {
        const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (!memory) return false;
        void* target = GlobalLock(memory);
        if (!target) {
            GlobalFree(memory);
            return false;
        }
        std::memcpy(target, text.data(), text.size() * sizeof(wchar_t));
        static_cast<wchar_t*>(target)[text.size()] = L'\0';
        GlobalUnlock(memory);

        ClipboardSession session;
        if (!session.open || !EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, memory)) {
            GlobalFree(memory);
            return false;
        }
        return true;  // the clipboard owns the memory now
    }

    std::optional<vb::String> text() override {
        ClipboardSession session;
        if (!session.open || !IsClipboardFormatAvailable(CF_UNICODETEXT)) return std::nullopt;
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        if (!data) return std::nullopt;
        const auto* chars = static_cast<const char16_t*>(GlobalLock(data));
        if (!chars) return std::nullopt;
        // Up to the terminator, never past the block: another program may have put text
        // there without one.
        const size_t limit = GlobalSize(data) / sizeof(char16_t);
        size_t length = 0;
        while (length < limit && chars[length] != u'\0') ++length;
        vb::String out(chars, length);
        GlobalUnlock(data);
        return out;
    }

    bool clear() override {
        ClipboardSession session;
        return session.open && EmptyClipboard();
    }
};

}  // namespace

Clipboard& systemClipboard() {
    static SystemClipboard clipboard;
    return clipboard;
}

}  // namespace platform
