// BSTR, COM's counted text, to and from ours: shared by the files behind variant_com.h.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include "runtime/error.h"
#include "runtime/string.h"

namespace platform::com {

// A BSTR's characters in place (a null BSTR is the empty text).
inline vb::StringView bstrView(BSTR b) {
    if (!b) return {};
    return vb::StringView(reinterpret_cast<const char16_t*>(b), SysStringLen(b));
}

inline vb::String fromBstr(BSTR b) { return vb::String(bstrView(b)); }

// A new BSTR, which the caller frees; memory running out raises error 7.
inline BSTR toBstr(vb::StringView s) {
    BSTR b = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(s.data()), UINT(s.size()));
    if (!b) vb::raise(vb::err::OutOfMemory);
    return b;
}

}  // namespace platform::com
