// Base64 (RFC 4648, standard alphabet, "=" padding, no line breaks) over bytes, and over the
// ANSI bytes of a text.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/files/my_class_files.h"
#include "runtime/convert.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each alphabet character, -1 for any other.
const std::array<int8_t, 128>& values() {
    static const std::array<int8_t, 128> table = [] {
        std::array<int8_t, 128> t{};
        t.fill(-1);
        for (int i = 0; i < 64; ++i) t[size_t(kAlphabet[i])] = int8_t(i);
        return t;
    }();
    return table;
}

}  // namespace

Variant MyClassFiles::Base64Encode(Variant& str) {
    if (!str.isArray() || str.array().elemType() != vb::vbByte || str.array().dims() != 1)
        return {};
    const std::span<const uint8_t> b = str.array().byteData();
    const size_t n = b.size();
    if (n == 0) return {};
    String out;
    out.resize((n + 2) / 3 * 4);
    char16_t* o = out.data();
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const uint32_t v = uint32_t(b[i]) << 16 | uint32_t(b[i + 1]) << 8 | b[i + 2];
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = kAlphabet[v & 63];
    }
    if (n - i == 1) {
        *o++ = kAlphabet[b[i] >> 2];
        *o++ = kAlphabet[(b[i] & 3) << 4];
        *o++ = u'=';
        *o++ = u'=';
    } else if (n - i == 2) {
        *o++ = kAlphabet[b[i] >> 2];
        *o++ = kAlphabet[(b[i] & 3) << 4 | b[i + 1] >> 4];
        *o++ = kAlphabet[(b[i + 1] & 15) << 2];
        *o++ = u'=';
    }
    return Variant(std::move(out));
}

Variant MyClassFiles::Base64Decode(String& B64) {
    // The padding goes, in the caller's text too.
    if (const size_t eq = B64.find(u'='); eq != String::npos) B64.resize(eq);
    const size_t length = B64.size();
    const size_t rest = length % 4;
    if (length == 0 || rest == 1) return {};
    const auto& table = values();
    std::vector<uint8_t> bytes;
    bytes.reserve(length / 4 * 3 + 2);
    uint32_t acc = 0;
    int bits = 0;
    for (char16_t c : B64) {
        const int v = c < 128 ? table[c] : -1;
        if (v < 0) return {};  // a line break, a blank, "-", "_" …
        acc = acc << 6 | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(uint8_t(acc >> bits));
        }
    }
    return Variant(vb::Array::bytes(bytes));
}

Variant MyClassFiles::Base64Decode(String&& B64) { return Base64Decode(B64); }

Variant MyClassFiles::get_base64编解码(StringView text, int16_t mode) {
    if (text.empty()) return {};
    if (mode == 1) {
        Variant bytes = get_change_StringToBinary(text, 1);
        return Base64Encode(bytes);
    }
    if (mode == 2) return Variant(get_change_BinaryToString(Base64Decode(String(text)), 1));
    return {};
}

}  // namespace qm
