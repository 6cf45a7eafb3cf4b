// chinese.h on Windows: LCMapStringW in the zh-CN locale; whether a mapping is there at all
// is asked in chinese.cpp.
#include <windows.h>

#include "platform/chinese.h"

namespace platform {

namespace {

vb::String mapped(vb::StringView text, DWORD flag) {
    if (text.empty()) return {};
    const LCID zhCN = MAKELCID(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), SORT_DEFAULT);
    const auto* src = reinterpret_cast<const wchar_t*>(text.data());
    const int n = LCMapStringW(zhCN, flag, src, int(text.size()), nullptr, 0);
    if (n <= 0) return vb::String(text);
    vb::String out(size_t(n), u'\0');
    LCMapStringW(zhCN, flag, src, int(text.size()), reinterpret_cast<wchar_t*>(out.data()), n);
    return out;
}

}  // namespace

vb::String toSimplifiedChinese(vb::StringView text) { return mapped(text, LCMAP_SIMPLIFIED_CHINESE); }

vb::String toTraditionalChinese(vb::StringView text) { return mapped(text, LCMAP_TRADITIONAL_CHINESE); }

}  // namespace platform
