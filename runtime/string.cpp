/*
 * Converts between UTF-8 and the UTF-16 String, and folds case one code unit at a time. Decoding
 * checks each lead byte's range and its continuation bytes, putting U+FFFD for anything invalid.
 * Encoding sums the exact byte length, resizes once and writes through a pointer, so utf8Length
 * and appendUtf8 must size every unit alike.
 */
#include "runtime/string.h"

namespace vb {

String fromUtf8(std::string_view in) {
    String out;
    out.reserve(in.size());
    size_t i = 0, n = in.size();
    // Bounds-checked, so a sequence cut off at the end fails here and falls to the last branch.
    auto cont = [&](size_t k) { return k < n && (uint8_t(in[k]) & 0xC0) == 0x80; };
    while (i < n) {
        uint8_t c = uint8_t(in[i]);
        char32_t cp;
        size_t len;
        // C0 and C1 could only start overlong forms; they, F5 and above, stray continuation bytes
        // and incomplete sequences take the last branch, which consumes a single byte.
        if (c < 0x80) { cp = c; len = 1; }
        else if (c >= 0xC2 && c < 0xE0 && cont(i + 1)) {
            cp = char32_t(c & 0x1F) << 6 | (uint8_t(in[i + 1]) & 0x3F);
            len = 2;
        } else if (c >= 0xE0 && c < 0xF0 && cont(i + 1) && cont(i + 2)) {
            cp = char32_t(c & 0x0F) << 12 | char32_t(uint8_t(in[i + 1]) & 0x3F) << 6 |
                 (uint8_t(in[i + 2]) & 0x3F);
            len = 3;
            // Overlong forms and encoded surrogates consume all three bytes but give U+FFFD; E0 80
            // 80 would otherwise decode to 0.
            if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000)) { cp = 0xFFFD; }
        } else if (c >= 0xF0 && c < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = char32_t(c & 0x07) << 18 | char32_t(uint8_t(in[i + 1]) & 0x3F) << 12 |
                 char32_t(uint8_t(in[i + 2]) & 0x3F) << 6 | (uint8_t(in[i + 3]) & 0x3F);
            len = 4;
            // F4 90 80 80 computes U+110000, beyond Unicode, and becomes U+FFFD.
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        } else {
            cp = 0xFFFD;
            len = 1;
        }
        i += len;
        appendCodePoint(out, cp);
    }
    return out;
}

void appendCodePoint(String& out, char32_t cp) {
    // U+1F600: 0xF600 splits into 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(char16_t(cp));
    }
}

namespace {

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c < 0xDC00; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c < 0xE000; }

// The bytes of the UTF-8 form, so that it is written through a pointer into room of its exact
// size: appending byte by byte, or zeroing room for the longest form, costs several times the
// conversion itself.
size_t utf8Length(StringView in) {
    size_t bytes = 0;
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = in[i];
        // U+00E9 counts 2 bytes, U+4E2D counts 3.
        bytes += 1 + (c >= 0x80) + (c >= 0x800);
        // A pair is four bytes, not three and three; an unpaired unit is U+FFFD's three.
        if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(in[i + 1])) {
            bytes += 1;
            ++i;
        }
    }
    return bytes;
}

}  // namespace

void appendUtf8(std::string& out, StringView in) {
    const size_t at = out.size();
    // Exact room lets the loop write without checks; the writes below must total precisely what
    // utf8Length counted.
    out.resize(at + utf8Length(in));
    char* o = out.data() + at;
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        char32_t cp = in[i];
        if (cp < 0x80) {
            *o++ = char(cp);
            continue;
        }
        if (isHighSurrogate(cp) && i + 1 < n && isLowSurrogate(in[i + 1])) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        if (cp < 0x800) {
            *o++ = char(0xC0 | (cp >> 6));
            *o++ = char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *o++ = char(0xE0 | (cp >> 12));
            *o++ = char(0x80 | ((cp >> 6) & 0x3F));
            *o++ = char(0x80 | (cp & 0x3F));
        } else {
            *o++ = char(0xF0 | (cp >> 18));
            *o++ = char(0x80 | ((cp >> 12) & 0x3F));
            *o++ = char(0x80 | ((cp >> 6) & 0x3F));
            *o++ = char(0x80 | (cp & 0x3F));
        }
    }
}

std::string toUtf8(StringView in) {
    std::string out;
    appendUtf8(out, in);
    return out;
}

bool equalsIgnoreCase(StringView a, StringView b) noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && upperChar(a[i]) != upperChar(b[i])) return false;
    return true;
}

String upperCased(StringView s) {
    String out(s);
    for (char16_t& c : out) c = upperChar(c);
    return out;
}

}  // namespace vb
