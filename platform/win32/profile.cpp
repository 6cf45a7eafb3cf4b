// profile.h on Windows: kernel32's private-profile functions in the ANSI code page; no INI
// rules of ours.
#include <windows.h>

#include <string>

#include "runtime/codepage.h"
#include "platform/profile.h"

namespace platform {

namespace codepage = vb::codepage;

namespace {

// kernel32's A functions take texts in the ANSI code page; the path goes through the same
// code page, as the callers have always passed it.
std::string ansi(vb::StringView s) { return codepage::encode(s, CP_ACP); }

}  // namespace

vb::String readProfileString(vb::StringView section, vb::StringView key, vb::StringView fallback,
                             vb::StringView path) {
    const std::string s = ansi(section), k = ansi(key), d = ansi(fallback), p = ansi(path);
    // The function cuts a value to the buffer and then returns size - 1: grow until the
    // value fits with room to spare.
    std::string buf(256, '\0');
    for (;;) {
        const DWORD n = GetPrivateProfileStringA(s.c_str(), k.c_str(), d.c_str(), buf.data(),
                                                 DWORD(buf.size()), p.c_str());
        if (n + 1 < buf.size() || buf.size() >= (size_t(1) << 30)) {
            buf.resize(n);
            break;
        }
        buf.assign(buf.size() * 4, '\0');
    }
    return codepage::decode(buf, CP_ACP);
}

bool writeProfileString(vb::StringView section, vb::StringView key, vb::StringView value,
                        vb::StringView path) {
    const std::string s = ansi(section), k = ansi(key), v = ansi(value), p = ansi(path);
    return WritePrivateProfileStringA(s.c_str(), k.c_str(), v.c_str(), p.c_str()) != FALSE;
}

}  // namespace platform
