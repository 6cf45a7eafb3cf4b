// Code pages on Linux: glibc's iconv supplies the bulk of the GBK and Big5 tables, and the
// tables below add what Windows' converter has beyond them, so that both targets turn the
// same bytes into the same text:
//  - the user-defined areas, which Windows maps onto the Private Use Area (936: AAA1-AFFE,
//    F8A1-FEFE, A140-A7A0; 950: 8140-A0FE, C6A1-C8FE, FA40-FEFE), and the lone bytes 0x80
//    and 0xFF (936: U+20AC, U+F8F5; 950: U+0080, U+F8F8);
//  - the best-fit mappings WideCharToMultiByte uses by default (U+00C0 "À" written as the
//    GBK "à", U+00AE "®" as "R" in Big5) instead of "?".
// glibc's CP936 is an alias of its GBK, which already has U+20AC at 0x80; its CP950 is an
// alias of BIG5. Both agree with Windows on every character they map.
// Decoding follows Windows' rules for broken input: a lead byte takes the next byte with it
// (unless that is NUL) and an unmapped pair becomes one "?"; a lead byte at the end is "?".
#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/codepage_backend.h"
#include "runtime/codepage.h"
#include "runtime/large_pages.h"
#include "runtime/posix/codepage_tables.h"
#include "runtime/error.h"

namespace vb::codepage::backend {

namespace {

constexpr char16_t kUnmapped = 0xFFFF;   // in the decode table: no character
constexpr uint16_t kNoBytes = 0xFFFF;    // in the encode table: no byte sequence

struct Dbcs {
    std::array<char16_t, 256> single{};                // lone bytes; kUnmapped for lead bytes
    std::vector<char16_t> pairs;                       // (lead - 0x80) * 256 + trail
    std::vector<uint16_t> reverse;                     // UTF-16 unit -> byte or lead << 8 | trail
    // What decoding writes: the tables above with "?" for kUnmapped, so that the walk over
    // the bytes looks up and writes without a test.
    std::array<char16_t, 256> singleOut{};
    std::vector<char16_t> pairsOut;
    static bool isLead(uint8_t b) { return b >= 0x81 && b <= 0xFE; }
    char16_t pair(uint8_t lead, uint8_t trail) const { return pairs[(lead - 0x80) * 256 + trail]; }
};

char16_t iconvPair(iconv_t cd, uint8_t lead, uint8_t trail) {
    char in[2] = {char(lead), char(trail)};
    char16_t out[4];
    char* ip = in;
    size_t il = 2;
    char* op = reinterpret_cast<char*>(out);
    size_t ol = sizeof out;
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return kUnmapped;
    }
    // A pair that glibc turns into two characters is not one of Windows' pairs.
    if (op != reinterpret_cast<char*>(out + 1)) return kUnmapped;
    return out[0];
}

std::unique_ptr<Dbcs> buildTable(const char* iconvName, const tables::CodePageData& data) {
    auto t = std::make_unique<Dbcs>();
    iconv_t cd = iconv_open("UTF-16LE", iconvName);
    if (cd == iconv_t(-1)) vb::raise(vb::err::InvalidProcedureCall);
    for (unsigned b = 0; b < 0x80; ++b) t->single[b] = char16_t(b);
    for (unsigned b = 0x80; b < 0x100; ++b) t->single[b] = kUnmapped;
    t->single[0x80] = data.byte80;
    t->single[0xFF] = data.byteFF;

    t->pairs.assign(0x80 * 256, kUnmapped);
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
            t->pairs[(lead - 0x80) * 256 + trail] = iconvPair(cd, uint8_t(lead), uint8_t(trail));
    iconv_close(cd);
    for (const auto& run : data.decodeRuns)
        for (unsigned k = 0; k < run.count; ++k) {
            unsigned code = run.bytes + k;
            t->pairs[((code >> 8) - 0x80) * 256 + (code & 0xFF)] = char16_t(run.unicode + k);
        }

    // Encoding is the inverse of decoding (the lowest byte sequence wins where two decode
    // to one character), then the best-fit choices.
    t->reverse.assign(0x10000, kNoBytes);
    for (unsigned b = 0; b < 0x100; ++b)
        if (t->single[b] != kUnmapped && t->reverse[t->single[b]] == kNoBytes)
            t->reverse[t->single[b]] = uint16_t(b);
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            char16_t c = t->pair(uint8_t(lead), uint8_t(trail));
            if (c != kUnmapped && t->reverse[c] == kNoBytes)
                t->reverse[c] = uint16_t(lead << 8 | trail);
        }
    for (const auto& fit : data.bestFit) t->reverse[fit.unicode] = fit.bytes;

    auto shown = [](char16_t c) { return c == kUnmapped ? u'?' : c; };
    for (unsigned b = 0; b < 0x100; ++b) t->singleOut[b] = shown(t->single[b]);
    t->pairsOut.resize(t->pairs.size());
    for (size_t k = 0; k < t->pairs.size(); ++k) t->pairsOut[k] = shown(t->pairs[k]);
    return t;
}

const Dbcs& table(unsigned codePage) {
    static std::once_flag gbkOnce, big5Once;
    static std::unique_ptr<Dbcs> gbk, big5;
    if (codePage == kCodePageGbk) {
        std::call_once(gbkOnce, [] { gbk = buildTable("CP936", tables::cp936()); });
        return *gbk;
    }
    std::call_once(big5Once, [] { big5 = buildTable("CP950", tables::cp950()); });
    return *big5;
}

template <class Out>
void decodeDbcs(std::string_view bytes, const Dbcs& t, Out& out) {
    detail::UnitsFor<Out> units(out, bytes.size());  // no byte gives more than one character
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint8_t* const end = p + bytes.size();
    char16_t* o = units.begin();
    while (p != end) {
        if (units.full(o)) o = units.flush(o);
        if (end - p >= 8 && detail::eightAscii(p)) {
            for (int k = 0; k < 8; ++k) o[k] = char16_t(p[k]);
            p += 8;
            o += 8;
            continue;
        }
        const uint8_t b = *p;
        if (!Dbcs::isLead(b)) {
            *o++ = t.singleOut[b];
            ++p;
        } else if (end - p < 2 || p[1] == 0) {
            *o++ = u'?';
            ++p;
        } else {
            *o++ = t.pairsOut[size_t(b - 0x80) << 8 | p[1]];
            p += 2;
        }
    }
    units.finish(o);
}

void encodeDbcs(std::string& out, vb::StringView text, const Dbcs& t) {
    vb::reserveRoom(out, out.size() + text.size() * 2);  // at most two bytes a unit
    char piece[detail::kPiece * 2];
    const char16_t* c = text.data();
    const char16_t* const end = c + text.size();
    while (c != end) {
        char* o = piece;
        for (const char16_t* stop = c + std::min<size_t>(size_t(end - c), detail::kPiece); c != stop; ++c) {
            const uint16_t code = t.reverse[*c];
            if (code == kNoBytes) {
                *o++ = '?';
            } else if (code > 0xFF) {
                o[0] = char(code >> 8);
                o[1] = char(code & 0xFF);
                o += 2;
            } else {
                *o++ = char(code);
            }
        }
        out.append(piece, size_t(o - piece));
    }
}

}  // namespace

namespace {
template <class Out>
void decodeBytesTo(std::string_view bytes, unsigned codePage, Out& out) {
    switch (codePage) {
    case kCodePageUtf8: return detail::decodeUtf8(bytes, out);
    case kCodePageGbk:
    case kCodePageBig5: return decodeDbcs(bytes, table(codePage), out);
    default: vb::raise(vb::err::InvalidProcedureCall);
    }
}
}  // namespace

void decodeBytes(std::string_view bytes, unsigned codePage, vb::String& out) { decodeBytesTo(bytes, codePage, out); }
void decodeBytes(std::string_view bytes, unsigned codePage, vb::TextBuilder& out) {
    decodeBytesTo(bytes, codePage, out);
}

void encodeText(std::string& out, vb::StringView text, unsigned codePage) {
    switch (codePage) {
    case kCodePageUtf8:
        // The longest form is room enough: appendUtf8 then writes into large pages.
        if (text.size() * 3 >= vb::kLargeBlock) vb::reserveRoom(out, out.size() + text.size() * 3);
        return vb::appendUtf8(out, text);
    case kCodePageGbk:
    case kCodePageBig5: return encodeDbcs(out, text, table(codePage));
    default: vb::raise(vb::err::InvalidProcedureCall);
    }
}

}  // namespace vb::codepage::backend
