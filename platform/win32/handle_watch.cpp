// handle_watch.h: a table of the values we hold, and a short memory of the ones we closed, so
// that a report can say where a value was opened and where it was last closed.
#include "platform/win32/handle_watch.h"

#include <array>
#include <cstdio>
#include <atomic>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace platform::win32::handlewatch {

namespace {

std::atomic<Reporter> reporter{nullptr};
std::atomic<bool> protecting{false};

struct Place {
    std::source_location where;
    DWORD thread = 0;
    bool protectedAtOpen = false;  // the system marked the handle not closable when we opened it
};

struct Closed {
    uint64_t key = 0;
    Place place;   // where we closed it
    Place opened;  // where we had opened it
};

struct Table {
    std::mutex mutex;
    std::unordered_map<uint64_t, Place> held;
    // The last closes, newest last: enough to name the earlier close of a value closed twice
    // in a row, which is the usual shape of the fault.
    std::array<Closed, 512> recent{};
    size_t next = 0;
};

Table& table() {
    static Table* t = new Table;  // never destroyed: handles close during the program's exit too
    return *t;
}

const char* nameOf(Space space) {
    switch (space) {
    case Space::kernel: return "kernel";
    case Space::winhttp: return "WinHTTP";
    case Space::wininet: return "WinINet";
    }
    return "?";
}

// The system ignores a kernel handle's two low bits: 0x8c and 0x8f name one object.
uint64_t keyOf(Space space, const void* value) {
    uint64_t v = uint64_t(reinterpret_cast<uintptr_t>(value));
    if (space == Space::kernel) v &= ~uint64_t(3);
    return (uint64_t(space) << 62) | v;
}

std::string hex(const void* value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(value)));
    return text;
}

std::string describe(const Place& p) {
    return std::string(p.where.file_name()) + ":" + std::to_string(p.where.line()) + " (" +
           p.where.function_name() + ", thread " + std::to_string(p.thread) + ")";
}

Place here(std::source_location where) { return {where, GetCurrentThreadId()}; }

void report(const std::string& message) {
    if (Reporter r = reporter.load()) r("handle watch: " + message);
}

bool isKernelObject(Space space, const void* value) {
    // The predefined registry roots and the pseudo handles are no objects of ours.
    const auto v = reinterpret_cast<intptr_t>(value);
    return space == Space::kernel && v > 0;
}

}  // namespace

void enable(Reporter report, bool protect) {
    protecting = protect && report != nullptr;
    reporter = report;
}

bool enabled() { return reporter.load() != nullptr; }

void opened(Space space, const void* value, std::source_location where) {
    if (!enabled() || value == nullptr) return;
    const Place now = here(where);
    std::string message;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        auto [it, fresh] = t.held.try_emplace(keyOf(space, value), now);
        if (!fresh) {
            message = std::string(nameOf(space)) + " handle " + hex(value) + ", opened at " + describe(it->second) +
                      " and still held there, was given out again by an open at " + describe(now) +
                      ": someone who did not own it closed it";
            it->second = now;
        }
    }
    // A handle the system will not mark was closed between its open and now, or is none.
    if (protecting && isKernelObject(space, value)) {
        if (SetHandleInformation(HANDLE(value), HANDLE_FLAG_PROTECT_FROM_CLOSE, HANDLE_FLAG_PROTECT_FROM_CLOSE)) {
            Table& t = table();
            std::lock_guard lock(t.mutex);
            if (auto it = t.held.find(keyOf(space, value)); it != t.held.end()) it->second.protectedAtOpen = true;
        } else {
            if (!message.empty()) message += "; then ";
            message += "kernel handle " + hex(value) + ", opened at " + describe(now) +
                       ", could not be protected (error " + std::to_string(GetLastError()) +
                       "): it was closed at once by someone who did not own it, or is no handle";
        }
    }
    if (!message.empty()) report(message);
}

bool closing(Space space, const void* value, std::source_location where) {
    if (!enabled() || value == nullptr) return true;
    const Place now = here(where);
    const uint64_t key = keyOf(space, value);
    std::string message;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        if (auto it = t.held.find(key); it != t.held.end()) {
            // A handle we protected that is gone, or no longer protected, is no longer ours:
            // the number is free or names someone else's object, which our close would close.
            DWORD flags = 0;
            if (it->second.protectedAtOpen &&
                (!GetHandleInformation(HANDLE(value), &flags) || !(flags & HANDLE_FLAG_PROTECT_FROM_CLOSE)))
                message = std::string("kernel handle ") + hex(value) + ", opened at " + describe(it->second) +
                          ", is no longer the object we opened when we close it at " + describe(now) +
                          ": someone closed it past its protection. The close is not carried out";
            t.recent[t.next++ % t.recent.size()] = {key, now, it->second};
            t.held.erase(it);
        } else {
            message = std::string(nameOf(space)) + " handle " + hex(value) + " is closed at " + describe(now) +
                      ", but we do not hold it";
            const Closed* before = nullptr;
            for (size_t i = 0; i < t.recent.size(); ++i) {
                const Closed& c = t.recent[(t.next + t.recent.size() - 1 - i) % t.recent.size()];
                if (c.key == key && c.place.thread != 0) {
                    before = &c;
                    break;
                }
            }
            message += before ? "; we closed it before at " + describe(before->place)
                              : "; it was never ours, or our close of it is too long ago to remember";
            message += ". The close is not carried out";
        }
    }
    if (!message.empty()) {
        report(message);
        return false;
    }
    // Whether or not the watch protects now: it may have when the handle was opened.
    if (isKernelObject(space, value)) SetHandleInformation(HANDLE(value), HANDLE_FLAG_PROTECT_FROM_CLOSE, 0);
    return true;
}

void closed(Space space, const void* value, bool succeeded, DWORD error, std::source_location where) {
    if (succeeded || !enabled() || value == nullptr) return;
    std::string opened = "where we opened it is not remembered";
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        const uint64_t key = keyOf(space, value);
        for (size_t i = 0; i < t.recent.size(); ++i) {
            const Closed& c = t.recent[(t.next + t.recent.size() - 1 - i) % t.recent.size()];
            if (c.key == key && c.place.thread != 0) {
                opened = "opened at " + describe(c.opened);
                break;
            }
        }
    }
    report("closing " + std::string(nameOf(space)) + " handle " + hex(value) + " at " + describe(here(where)) +
           " failed with error " + std::to_string(error) + ": someone else closed it first (" + opened + ")");
}

bool refusesUnixProgram(std::wstring_view program, std::source_location where) {
    if (!enabled() || program.empty()) return false;
    const std::wstring name(program);
    std::wstring path = name;
    if (name.find_first_of(L"\\/:") == std::wstring::npos) {
        wchar_t found[MAX_PATH];
        const DWORD n = SearchPathW(nullptr, name.c_str(), L".exe", MAX_PATH, found, nullptr);
        if (n == 0 || n >= MAX_PATH) return false;
        path = found;
    }
    // A raw handle: the watch's own look at a file, opened and closed right here.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char head[4] = {};
    DWORD got = 0;
    const bool read = ReadFile(file, head, sizeof head, &got, nullptr) != FALSE;
    CloseHandle(file);
    const std::string_view start(head, read ? got : 0);
    if (!start.starts_with("\x7f" "ELF") && !start.starts_with("#!")) return false;
    // UTF-8 by the system itself: the watch is also built into programs without our runtime.
    std::string shown(size_t(WideCharToMultiByte(CP_UTF8, 0, path.c_str(), int(path.size()), nullptr, 0, nullptr,
                                                  nullptr)),
                      '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.c_str(), int(path.size()), shown.data(), int(shown.size()), nullptr, nullptr);
    report("starting " + shown + ", a Unix program, at " + describe(here(where)) +
           " is refused: Wine would hand back handles it never filled, and closing them would close handles of "
           "others; start it from a program of its own");
    return true;
}

bool closeKernel(HANDLE h, std::source_location where) {
    if (!closing(Space::kernel, h, where)) return false;
    const bool ok = CloseHandle(h) != FALSE;
    closed(Space::kernel, h, ok, ok ? 0 : GetLastError(), where);
    return ok;
}

}  // namespace platform::win32::handlewatch
