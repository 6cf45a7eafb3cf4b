#include <windows.h>

#include <climits>

#include "runtime/codepage_backend.h"
#include "runtime/error.h"

namespace vb::codepage::backend {

namespace {

// The converters take int lengths; larger inputs go in pieces.
constexpr size_t kChunk = size_t(1) << 28;

[[noreturn]] void unsupported() { vb::raise(vb::err::InvalidProcedureCall); }

// The largest cut at or before `limit` that splits no character.
size_t characterBoundary(std::string_view bytes, size_t limit, unsigned codePage) {
    if (codePage == CP_UTF8) {
        size_t cut = limit;
        while (cut > limit - 3 && (BYTE(bytes[cut]) & 0xC0) == 0x80) --cut;
        return cut;
    }
    // A trail byte may look like a lead byte: walk from a known boundary.
    size_t i = 0;
    while (i < limit) i += IsDBCSLeadByteEx(codePage, BYTE(bytes[i])) ? 2 : 1;
    return i > limit ? i - 2 : i;
}

template <class Out>
void decodeBytesTo(std::string_view bytes, unsigned codePage, Out& out) {
    const size_t start = out.size();
    while (!bytes.empty()) {
        size_t take = bytes.size();
        if (take > kChunk) take = characterBoundary(bytes, kChunk, codePage);
        const int n = MultiByteToWideChar(codePage, 0, bytes.data(), int(take), nullptr, 0);
        if (n <= 0) unsupported();
        char16_t* o = detail::extendBy(out, size_t(n));
        MultiByteToWideChar(codePage, 0, bytes.data(), int(take), reinterpret_cast<wchar_t*>(o), n);
        bytes.remove_prefix(take);
    }
    if (out.size() == start && !IsValidCodePage(codePage) && codePage != CP_UTF8) unsupported();
}

}  // namespace

void decodeBytes(std::string_view bytes, unsigned codePage, vb::String& out) { decodeBytesTo(bytes, codePage, out); }
void decodeBytes(std::string_view bytes, unsigned codePage, vb::TextBuilder& out) {
    decodeBytesTo(bytes, codePage, out);
}

void encodeText(std::string& out, vb::StringView text, unsigned codePage) {
    const size_t start = out.size();
    // Best-fit characters and "?" for the rest, as VB's own conversions write them. UTF-8
    // refuses the default-character arguments.
    while (!text.empty()) {
        size_t take = text.size() > kChunk ? kChunk : text.size();
        if (take < text.size() && text[take - 1] >= 0xD800 && text[take - 1] < 0xDC00) --take;
        const auto* w = reinterpret_cast<const wchar_t*>(text.data());
        const int n = WideCharToMultiByte(codePage, 0, w, int(take), nullptr, 0, nullptr, nullptr);
        if (n <= 0) unsupported();
        const size_t at = out.size();
        out.resize(at + size_t(n));
        WideCharToMultiByte(codePage, 0, w, int(take), out.data() + at, n, nullptr, nullptr);
        text.remove_prefix(take);
    }
    if (out.size() == start && !IsValidCodePage(codePage) && codePage != CP_UTF8) unsupported();
}

}  // namespace vb::codepage::backend
