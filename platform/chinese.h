// Chinese characters between their traditional and simplified forms, character by character
// as Windows' locale mapping does it (no phrase rewriting).
//
// Windows: LCMapStringW with the zh-CN locale. Linux: ICU's "Traditional-Simplified" and
// "Simplified-Traditional" transliterators. Wine's LCMapStringW leaves text unchanged for
// both mappings: chineseMappingAvailable() tells whether this machine maps at all.
#pragma once

#include "runtime/string.h"

namespace platform {

vb::String toSimplifiedChinese(vb::StringView text);
vb::String toTraditionalChinese(vb::StringView text);

// True when the system maps a known pair ("國" to "国"); false where the mapping is missing.
bool chineseMappingAvailable();

}  // namespace platform
