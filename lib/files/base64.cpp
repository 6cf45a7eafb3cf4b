// Base64 (RFC 4648, standard alphabet, "=" padding, no line breaks) over bytes, and over the
// ANSI bytes of a text.
#include <array>
#include <climits>
#include <cstdint>
#include <string>

#include "lib/files/my_class_files.h"
#include "runtime/convert.h"
#include "runtime/error.h"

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
    // Written straight into the result's own block.
    return Variant::textOf((n + 2) / 3 * 4, [&](char16_t* o) {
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
    });
}

Variant MyClassFiles::Base64Decode(String& B64) {
    const size_t n = B64.size();
    if (n == 0) return {};
    // Decoded straight into the array, four characters at a time, then cut to size.
    const size_t room = n / 4 * 3 + 2;
    if (room > size_t(INT32_MAX)) vb::raise(vb::err::Overflow);
    vb::Array out(vb::vbByte, {vb::Bound{0, int32_t(room) - 1}});
    uint8_t* const begin = out.byteDataMut().data();
    uint8_t* o = begin;
    const char16_t* const s = B64.data();
    const auto& table = values();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        if ((s[i] | s[i + 1] | s[i + 2] | s[i + 3]) >= 128) break;
        const int v0 = table[s[i]], v1 = table[s[i + 1]], v2 = table[s[i + 2]], v3 = table[s[i + 3]];
        if ((v0 | v1 | v2 | v3) < 0) break;
        const uint32_t w = uint32_t(v0) << 18 | uint32_t(v1) << 12 | uint32_t(v2) << 6 | uint32_t(v3);
        o[0] = uint8_t(w >> 16);
        o[1] = uint8_t(w >> 8);
        o[2] = uint8_t(w);
        o += 3;
    }
    // The last characters, up to the first that is not of the alphabet.
    uint32_t acc = 0;
    int bits = 0;
    for (; i < n; ++i) {
        const int v = s[i] < 128 ? table[s[i]] : -1;
        if (v < 0) break;
        acc = acc << 6 | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            *o++ = uint8_t(acc >> bits);
        }
    }
    if (i < n) {
        // The padding goes, in the caller's text too; any other character before it (a line
        // break, a blank, "-", "_" …) makes the whole text no Base64.
        const bool padding = s[i] == u'=';
        if (const size_t eq = B64.find(u'=', i); eq != String::npos) B64.resize(eq);
        if (!padding) return {};
    }
    const size_t length = B64.size();
    if (length == 0 || length % 4 == 1) return {};
    out.redimPreserve({vb::Bound{0, int32_t(o - begin) - 1}});
    return Variant(std::move(out));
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
