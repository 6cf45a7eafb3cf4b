#include "runtime/codepage.h"

#include <array>

#include "runtime/codepage_backend.h"
#include "runtime/error.h"

namespace vb::codepage {

namespace {

constexpr unsigned kCodePageUtf16Be = 1201;

vb::String decodeUtf16(std::string_view bytes, bool bigEndian) {
    vb::String out;
    out.reserve(bytes.size() / 2 + 1);
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        auto b0 = uint8_t(bytes[i]), b1 = uint8_t(bytes[i + 1]);
        out.push_back(bigEndian ? char16_t(b0 << 8 | b1) : char16_t(b1 << 8 | b0));
    }
    // Half a code unit cannot be read as text; it is not dropped silently either.
    if (i < bytes.size()) out.push_back(u'\uFFFD');
    return out;
}

std::string encodeUtf16(vb::StringView text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        char lo = char(c & 0xFF), hi = char(c >> 8);
        if (bigEndian) {
            out.push_back(hi);
            out.push_back(lo);
        } else {
            out.push_back(lo);
            out.push_back(hi);
        }
    }
    return out;
}

unsigned effective(unsigned codePage) { return codePage == 0 ? kAnsiCodePage : codePage; }

}  // namespace

vb::String decode(std::string_view bytes, unsigned codePage) {
    codePage = effective(codePage);
    if (codePage == kCodePageUtf16Le) return decodeUtf16(bytes, false);
    if (codePage == kCodePageUtf16Be) return decodeUtf16(bytes, true);
    return backend::decodeBytes(bytes, codePage);
}

std::string encode(vb::StringView text, unsigned codePage) {
    codePage = effective(codePage);
    if (codePage == kCodePageUtf16Le) return encodeUtf16(text, false);
    if (codePage == kCodePageUtf16Be) return encodeUtf16(text, true);
    return backend::encodeText(text, codePage);
}

std::optional<std::string> encodeExact(vb::StringView text, unsigned codePage) {
    std::string bytes = encode(text, codePage);
    // A "?" or a best-fit character reads back as something else.
    if (decode(bytes, codePage) != text) return std::nullopt;
    return bytes;
}

unsigned codePageFromCharset(vb::StringView name) {
    struct Entry {
        std::u16string_view name;
        unsigned codePage;
    };
    // GB2312 and its aliases are read as 936: pages labelled GB2312 routinely hold GBK.
    static constexpr std::array<Entry, 25> table{{
        {u"gb2312", kCodePageGbk},      {u"gbk", kCodePageGbk},
        {u"cp936", kCodePageGbk},       {u"x-gbk", kCodePageGbk},
        {u"windows-936", kCodePageGbk}, {u"euc-cn", kCodePageGbk},
        {u"x-cp20936", kCodePageGbk},   {u"csgb2312", kCodePageGbk},
        {u"gb_2312-80", kCodePageGbk},  {u"big5", kCodePageBig5},
        {u"cp950", kCodePageBig5},      {u"x-x-big5", kCodePageBig5},
        {u"csbig5", kCodePageBig5},     {u"utf-8", kCodePageUtf8},
        {u"utf8", kCodePageUtf8},       {u"unicode", kCodePageUtf16Le},
        {u"utf-16", kCodePageUtf16Le},  {u"utf-16le", kCodePageUtf16Le},
        {u"ucs-2", kCodePageUtf16Le},   {u"unicodefffe", kCodePageUtf16Be},
        {u"utf-16be", kCodePageUtf16Be}, {u"cp65001", kCodePageUtf8},
        // The names a text stream takes besides the web's labels.
        {u"unicode big endian", kCodePageUtf16Be}, {u"ansi", kAnsiCodePage},
        {u"unicode little endian", kCodePageUtf16Le},
    }};
    // Labels come from headers and meta tags: surrounding blanks and quotes are noise.
    while (!name.empty() && (name.front() == u' ' || name.front() == u'"' || name.front() == u'\''))
        name.remove_prefix(1);
    while (!name.empty() && (name.back() == u' ' || name.back() == u'"' || name.back() == u'\''))
        name.remove_suffix(1);
    for (const auto& e : table)
        if (vb::equalsIgnoreCase(e.name, name)) return e.codePage;
    return 0;
}

namespace detail {

vb::String decodeUtf8(std::string_view in) {
    vb::String out;
    out.reserve(in.size());
    const size_t n = in.size();
    size_t i = 0;
    auto cont = [&](size_t k) { return k < n && (uint8_t(in[k]) & 0xC0) == 0x80; };
    while (i < n) {
        const uint8_t c = uint8_t(in[i]);
        if (c < 0x80) {
            out.push_back(char16_t(c));
            ++i;
            continue;
        }
        size_t len;
        char32_t cp;
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        else {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        size_t k = 1;
        bool bad = false;
        for (; k < len; ++k) {
            if (!cont(i + k)) { bad = true; break; }
            cp = cp << 6 | (uint8_t(in[i + k]) & 0x3F);
            if (k == 1) {
                // Judged on the first two bytes, which are then both taken into the U+FFFD.
                if ((len == 3 && cp < 0x20) ||                  // overlong
                    (len == 3 && cp >= 0x360 && cp < 0x380) ||  // surrogate
                    (len == 4 && cp < 0x10) ||                  // overlong
                    (len == 4 && cp > 0x10F)) {                 // beyond U+10FFFF
                    ++k;
                    bad = true;
                    break;
                }
            }
        }
        i += k;
        vb::appendCodePoint(out, bad ? char32_t(0xFFFD) : cp);
    }
    return out;
}

std::string encodeUtf8(vb::StringView text) { return vb::toUtf8(text); }

}  // namespace detail

}  // namespace vb::codepage
