/*
 * Converts between bytes and UTF-16 text for a numbered code page. Code page 0 first becomes the
 * ANSI page, UTF-16 in either byte order is handled here, and every other page goes to the system
 * backend. Each decoder fills either a String or, in place, a TextBuilder through one template.
 * encodeExact checks an encoding by decoding it back, and the UTF-8 reader below widens plain
 * ASCII eight bytes at a time.
 */
#include "runtime/codepage.h"

#include <array>

#include "runtime/codepage_backend.h"
#include "runtime/error.h"
#include "runtime/large_pages.h"

namespace vb::codepage {

namespace {

constexpr unsigned kCodePageUtf16Be = 1201;

template <class Out>
void decodeUtf16(std::string_view bytes, bool bigEndian, Out& out) {
    // Units are whole byte pairs, and an odd last byte adds one unit more, so room and length are
    // set once before any write; bytes 2D 4E give 0x4E2D little-endian and 0x2D4E big-endian.
    const size_t units = bytes.size() / 2;
    vb::reserveRoom(out, out.size() + units + bytes.size() % 2);
    char16_t* o = detail::extendBy(out, units + bytes.size() % 2);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t k = 0; k < units; ++k, p += 2)
        o[k] = bigEndian ? char16_t(p[0] << 8 | p[1]) : char16_t(p[1] << 8 | p[0]);
    // Half a code unit cannot be read as text; it is not dropped silently either.
    if (bytes.size() % 2) o[units] = u'\uFFFD';
}

void encodeUtf16(std::string& out, vb::StringView text, bool bigEndian) {
    const size_t at = out.size();
    vb::reserveRoom(out, at + text.size() * 2);
    // Each unit takes exactly two bytes, so the string is sized once and filled through a pointer:
    // 0x4E2D writes 2D 4E, or 4E 2D big-endian.
    out.resize(at + text.size() * 2);
    char* o = out.data() + at;
    for (char16_t c : text) {
        const char lo = char(c & 0xFF), hi = char(c >> 8);
        *o++ = bigEndian ? hi : lo;
        *o++ = bigEndian ? lo : hi;
    }
}

unsigned effective(unsigned codePage) { return codePage == 0 ? kAnsiCodePage : codePage; }

template <class Out>
void decodeTo(std::string_view bytes, unsigned codePage, Out& out) {
    codePage = effective(codePage);
    if (codePage == kCodePageUtf16Le) return decodeUtf16(bytes, false, out);
    if (codePage == kCodePageUtf16Be) return decodeUtf16(bytes, true, out);
    // All other pages, 65001 included, are the backend's to convert.
    backend::decodeBytes(bytes, codePage, out);
}

}  // namespace

vb::String decode(std::string_view bytes, unsigned codePage) {
    vb::String out;
    decodeTo(bytes, codePage, out);
    return out;
}

void decode(std::string_view bytes, unsigned codePage, vb::TextBuilder& out) { decodeTo(bytes, codePage, out); }

void encodeAppend(std::string& out, vb::StringView text, unsigned codePage) {
    codePage = effective(codePage);
    if (codePage == kCodePageUtf16Le) return encodeUtf16(out, text, false);
    if (codePage == kCodePageUtf16Be) return encodeUtf16(out, text, true);
    backend::encodeText(out, text, codePage);
}

std::string encode(vb::StringView text, unsigned codePage) {
    std::string out;
    encodeAppend(out, text, codePage);
    return out;
}

std::optional<std::string> encodeExact(vb::StringView text, unsigned codePage) {
    // For example "À" in 936 encodes as the best-fit bytes of "à", which decode to "à"; the texts
    // differ, so nothing is returned.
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
    // Trailing ones go too, in any mix: ` "gb2312" ` becomes gb2312.
    while (!name.empty() && (name.back() == u' ' || name.back() == u'"' || name.back() == u'\''))
        name.remove_suffix(1);
    // A linear, case-insensitive scan; "ansi" gives kAnsiCodePage, so 0 is left to mean unknown,
    // which an empty or all-noise label also gets.
    for (const auto& e : table)
        if (vb::equalsIgnoreCase(e.name, name)) return e.codePage;
    return 0;
}

namespace detail {

template <class Out>
void decodeUtf8To(std::string_view in, Out& result) {
    // No byte gives more than one unit (four give two).
    UnitsFor<Out> units(result, in.size());
    const auto* p = reinterpret_cast<const uint8_t*>(in.data());
    const uint8_t* const end = p + in.size();
    // A continuation byte is 10xxxxxx and must lie before the end, so nothing past the input is
    // ever read.
    auto cont = [&](const uint8_t* q) { return q < end && (*q & 0xC0) == 0x80; };
    char16_t* o = units.begin();
    while (p != end) {
        // Checked before each step: a step writes at most eight units, which the String buffer's
        // kStep spare units hold.
        if (units.full(o)) o = units.flush(o);
        // Eight ASCII bytes widen straight to eight units; with fewer than eight left, the byte
        // loop takes over.
        if (end - p >= 8 && eightAscii(p)) {
            for (int k = 0; k < 8; ++k) o[k] = char16_t(p[k]);
            p += 8;
            o += 8;
            continue;
        }
        const uint8_t c = *p;
        if (c < 0x80) {
            *o++ = char16_t(c);
            ++p;
            continue;
        }
        // The common well-formed two- and three-byte forms first.
        if (c >= 0xC2 && c <= 0xDF && cont(p + 1)) {
            *o++ = char16_t((c & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
            continue;
        }
        if (c >= 0xE0 && c <= 0xEF && cont(p + 1) && cont(p + 2)) {
            const char16_t u = char16_t((c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            // An overlong result (below U+0800) or a surrogate is not written here; the general
            // path below takes it apart.
            if (u >= 0x800 && (u < 0xD800 || u >= 0xE000)) {
                *o++ = u;
                p += 3;
                continue;
            }
        }
        size_t len;
        char32_t cp;
        // Lead bytes C2–DF, E0–EF and F0–F4 start two-, three- and four-byte forms. C0, C1, F5–FF
        // and a stray continuation byte each become one U+FFFD, so C0 AF FF gives three.
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        else {
            *o++ = u'\uFFFD';
            ++p;
            continue;
        }
        size_t k = 1;
        bool bad = false;
        for (; k < len; ++k) {
            // A missing continuation ends the piece before that byte, which is then read afresh:
            // E4 B8 'x' gives U+FFFD and 'x'.
            if (!cont(p + k)) { bad = true; break; }
            cp = cp << 6 | (p[k] & 0x3F);
            if (k == 1) {
                // Judged on the first two bytes, which are then both taken into the U+FFFD.
                if ((len == 3 && cp < 0x20) ||                  // overlong
                    (len == 3 && cp >= 0x360 && cp < 0x380) ||  // surrogate
                    (len == 4 && cp < 0x10) ||                  // overlong
                    (len == 4 && cp > 0x10F)) {                 // beyond U+10FFFF
                    // E0 80 AF: after E0 80, cp is 0, below 0x20, so both bytes become one U+FFFD
                    // and AF becomes another.
                    ++k;
                    bad = true;
                    break;
                }
            }
        }
        p += k;
        if (bad) {
            *o++ = u'\uFFFD';
        } else if (cp >= 0x10000) {
            // Beyond the BMP a surrogate pair is written: U+1F600 less 0x10000 is 0xF600, giving
            // D83D and DE00.
            cp -= 0x10000;
            *o++ = char16_t(0xD800 + (cp >> 10));
            *o++ = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            *o++ = char16_t(cp);
        }
    }
    // Hands the filled units to the result: a String gets its buffer's tail, a TextBuilder its new
    // length.
    units.finish(o);
}

void decodeUtf8(std::string_view in, vb::String& out) { decodeUtf8To(in, out); }
void decodeUtf8(std::string_view in, vb::TextBuilder& out) { decodeUtf8To(in, out); }

}  // namespace detail

}  // namespace vb::codepage
