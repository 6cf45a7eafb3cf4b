// What every piece of Win32 code shares about the API itself: text going into and coming out
// of the wide ("W") functions, and handles that close themselves. Included by win32 code only
// (the backends, the COM server, the window's view, the program's probe, tests and helpers).
#pragma once

#include <windows.h>

#include <cwchar>
#include <string>
#include <string_view>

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
// call returns on failure (`isValid`) and how it is closed (`close`). A failure value is held
// as no handle, so a test of the object covers every way the opening call can fail.
template <class Traits>
class ScopedHandle {
public:
    using Type = typename Traits::Type;

    ScopedHandle() = default;
    explicit ScopedHandle(Type h) : h_(Traits::isValid(h) ? h : Type()) {}
    ~ScopedHandle() { reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    Type get() const { return h_; }
    explicit operator bool() const { return h_ != Type(); }

    // Closes the handle held, then holds `h`.
    void reset(Type h = Type()) {
        if (h_ != Type()) Traits::close(h_);
        h_ = Traits::isValid(h) ? h : Type();
    }

    // Where a function that opens a handle through a pointer (CreatePipe) writes it; the
    // handle held before is closed first.
    Type* out() {
        reset();
        return &h_;
    }

private:
    Type h_ = Type();
};

// A kernel object: file, pipe, event, process, Toolhelp snapshot. Depending on the function
// that opens one, failure is null or INVALID_HANDLE_VALUE. The latter is also the current
// process's pseudo handle, which needs no closing and is never held in one of these.
struct KernelHandleTraits {
    using Type = HANDLE;
    static bool isValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { CloseHandle(h); }
};
using Handle = ScopedHandle<KernelHandleTraits>;

// A registry key that RegOpenKeyExW or RegCreateKeyExW opened; failure leaves it null. The
// predefined roots (HKEY_CURRENT_USER and the like) are never held in one of these.
struct RegistryKeyTraits {
    using Type = HKEY;
    static bool isValid(HKEY h) { return h != nullptr; }
    static void close(HKEY h) { RegCloseKey(h); }
};
using RegistryHandle = ScopedHandle<RegistryKeyTraits>;

}  // namespace platform::win32
