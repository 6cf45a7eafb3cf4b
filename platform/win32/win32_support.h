// What every piece of Win32 code shares about the API itself: text going into and coming out
// of the wide ("W") functions, and handles that close themselves. Included by win32 code only
// (the backends, the COM server, the window's view, the program's probe, tests and helpers).
#pragma once

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/win32/handle_watch.h"
#include "runtime/string.h"

namespace platform::win32 {

// Our text as the wide functions take it. wchar_t is UTF-16 on Windows, so the units pass
// unchanged; the copy supplies the terminator that a view does not have.
inline std::wstring wide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

// Text that a wide function wrote: `n` units, or up to its terminator.
inline vb::String fromWide(const wchar_t* s, size_t n) { return vb::String(s, s + n); }
inline vb::String fromWide(const wchar_t* s) { return fromWide(s, std::wcslen(s)); }

// Owns one handle and closes it exactly once: when it goes out of scope or is reset. `Traits`
// give its type (`Type`, whose value-initialised form is no handle), which values an opening
// call returns on failure (`isValid`), how it is closed (`close`, answering the system's
// error or 0) and which numbering it belongs to (`space`, for the handle watch). A failure
// value is held as no handle, so a test of the object covers every way the opening call can
// fail. Every open and close goes through the handle watch, with where the handle was opened.
template <class Traits>
class ScopedHandle {
public:
    using Type = typename Traits::Type;

    ScopedHandle() = default;
    explicit ScopedHandle(Type h, std::source_location where = std::source_location::current()) { adopt(h, where); }
    ~ScopedHandle() { release(std::source_location::current()); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    Type get() const { return h_; }
    explicit operator bool() const { return h_ != Type(); }

    // Closes the handle held, then holds `h`.
    void reset(Type h = Type(), std::source_location where = std::source_location::current()) {
        release(where);
        adopt(h, where);
    }

    // Where a function that opens a handle through a pointer (CreatePipe) writes it; the
    // handle held before is closed first. The value written is taken over when the call's
    // full expression ends, and a failure value written there is held as no handle.
    class Out {
    public:
        Out(ScopedHandle& owner, std::source_location where) : owner_(owner), where_(where) {}
        ~Out() { owner_.adopt(value_, where_); }
        Out(const Out&) = delete;
        Out& operator=(const Out&) = delete;
        operator Type*() { return &value_; }

    private:
        ScopedHandle& owner_;
        Type value_ = Type();
        std::source_location where_;
    };
    Out out(std::source_location where = std::source_location::current()) {
        release(where);
        return Out(*this, where);
    }

private:
    void adopt(Type h, std::source_location where) {
        h_ = Traits::isValid(h) ? h : Type();
        if (h_ != Type()) handlewatch::opened(Traits::space, reinterpret_cast<const void*>(h_), where);
    }
    void release(std::source_location where) {
        if (h_ == Type()) return;
        const void* value = reinterpret_cast<const void*>(h_);
        if (handlewatch::closing(Traits::space, value, where)) {
            const DWORD error = Traits::close(h_);
            handlewatch::closed(Traits::space, value, error == 0, error, where);
        }
        h_ = Type();
    }

    Type h_ = Type();
};

// A kernel object: file, pipe, event, process, Toolhelp snapshot. Depending on the function
// that opens one, failure is null or INVALID_HANDLE_VALUE. The latter is also the current
// process's pseudo handle, which needs no closing and is never held in one of these.
struct KernelHandleTraits {
    using Type = HANDLE;
    static constexpr handlewatch::Space space = handlewatch::Space::kernel;
    static bool isValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static DWORD close(HANDLE h) { return CloseHandle(h) ? 0 : GetLastError(); }
};
using Handle = ScopedHandle<KernelHandleTraits>;

// A registry key that RegOpenKeyExW or RegCreateKeyExW opened; failure leaves it null. The
// predefined roots (HKEY_CURRENT_USER and the like) are never held in one of these. A key is
// a kernel object, numbered with the others.
struct RegistryKeyTraits {
    using Type = HKEY;
    static constexpr handlewatch::Space space = handlewatch::Space::kernel;
    static bool isValid(HKEY h) { return h != nullptr; }
    static DWORD close(HKEY h) { return DWORD(RegCloseKey(h)); }
};
using RegistryHandle = ScopedHandle<RegistryKeyTraits>;

// CreateProcessW, made again when the new process was lost before it ran. Wine loses one now
// and then (measured here: 1 start in 2,000 to 12,000; a Windows test run makes about 1,100):
// its server sees the new process gone before it has started, and CreateProcessW fails with
// ERROR_INTERNAL_ERROR. Nothing of it ran, so starting it again is the same request, not a
// second one. Windows is not known to fail a start this way. A test program says each loss
// on its error stream.
inline BOOL startProcess(const wchar_t* application, wchar_t* commandLine, SECURITY_ATTRIBUTES* processAttributes,
                         SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD flags, void* environment,
                         const wchar_t* folder, STARTUPINFOW* startup, PROCESS_INFORMATION* started) {
    constexpr int kStarts = 3;
    for (int start = 1;; ++start) {
        if (CreateProcessW(application, commandLine, processAttributes, threadAttributes, inheritHandles, flags,
                           environment, folder, startup, started))
            return TRUE;
        if (GetLastError() != ERROR_INTERNAL_ERROR || start == kStarts) return FALSE;
        if (handlewatch::enabled())
            std::fprintf(stderr, "a new process was lost before it ran (start %d of %d): started again\n", start,
                         kStarts);
    }
}

}  // namespace platform::win32
