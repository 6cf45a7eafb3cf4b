// env.h on Windows: system calls only; a rule both targets share goes in platform/env.cpp.
#include <windows.h>

#include "platform/env.h"
#include "platform/win32/win32_support.h"
#include "runtime/error.h"

namespace platform {

namespace {

using win32::wide;

void checkName(vb::StringView name) {
    if (name.empty() || name.find(u'=') != vb::StringView::npos)
        vb::raise(vb::err::InvalidProcedureCall);
}

}  // namespace

std::optional<vb::String> getEnv(vb::StringView name) {
    if (name.empty() || name.find(u'=') != vb::StringView::npos) return std::nullopt;
    const std::wstring n = wide(name);
    std::wstring buf(64, L'\0');
    for (;;) {
        SetLastError(0);
        DWORD len = GetEnvironmentVariableW(n.c_str(), buf.data(), DWORD(buf.size()));
        if (len == 0) {
            // An empty value and a missing variable both give 0; only the latter sets
            // ERROR_ENVVAR_NOT_FOUND.
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return vb::String();
        }
        if (len < buf.size()) return win32::fromWide(buf.data(), len);
        buf.assign(len, L'\0');
    }
}

void setEnv(vb::StringView name, vb::StringView value) {
    checkName(name);
    if (!SetEnvironmentVariableW(wide(name).c_str(), wide(value).c_str()))
        vb::raise(vb::err::InvalidProcedureCall);
}

void unsetEnv(vb::StringView name) {
    checkName(name);
    SetEnvironmentVariableW(wide(name).c_str(), nullptr);
}

vb::String expandEnv(vb::StringView text) {
    const std::wstring in = wide(text);
    std::wstring buf(in.size() + 64, L'\0');
    for (;;) {
        DWORD len = ExpandEnvironmentStringsW(in.c_str(), buf.data(), DWORD(buf.size()));
        if (len == 0) vb::raise(vb::err::InvalidProcedureCall);
        // The count includes the terminating NUL.
        if (len <= buf.size()) return win32::fromWide(buf.data(), len - 1);
        buf.assign(len, L'\0');
    }
}

}  // namespace platform
