/*
 * Packs bytes two to a character, the first in the low half, into a marked String, and reads them
 * back. Storage rounds up, so only the mark tells whether the last high half holds a byte.
 */
#include "runtime/byte_string.h"

namespace vb {

Variant byteString(std::string_view bytes) {
    String packed((bytes.size() + 1) / 2, u'\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = char16_t(uint8_t(bytes[i]));
        packed[i / 2] |= (i % 2 == 0) ? b : char16_t(b << 8);
    }
    return Variant::markedText(std::move(packed),
                               bytes.size() % 2 ? kOddByteStringMark : kByteStringMark);
}

std::string bytesOfString(const Variant& v) {
    if (!v.isString()) return {};
    const StringView s = v.str();
    std::string out;
    out.reserve(s.size() * 2);
    for (char16_t c : s) {
        out.push_back(char(c & 0xFF));
        out.push_back(char(c >> 8));
    }
    // Only an odd byte string drops that padding byte.
    if (v.textMark() == kOddByteStringMark && !out.empty()) out.pop_back();
    return out;
}

}  // namespace vb
