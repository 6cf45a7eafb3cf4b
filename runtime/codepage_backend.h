// What runtime/codepage.cpp asks of the code-page backends (posix/, win32/). Not for other
// code: include runtime/codepage.h instead.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/string.h"

namespace vb::codepage::backend {

// Conversions of the operating system for the byte code pages (everything but UTF-16);
// they raise error 5 for a code page the system lacks. encodeText appends to `out`.
vb::String decodeBytes(std::string_view bytes, unsigned codePage);
void encodeText(std::string& out, vb::StringView text, unsigned codePage);

// Room for a result of `count` units or bytes (what it holds stays). The posix backend takes
// large room in 2 MB pages (see posix/large_pages.h).
void reserveRoom(vb::String& s, size_t count);
void reserveRoom(std::string& s, size_t count);

}  // namespace vb::codepage::backend

namespace vb::codepage::detail {

// UTF-8 as Windows' converter reads it: each maximal invalid piece becomes one U+FFFD, and
// a second byte that is a continuation byte but out of range for its lead (overlong,
// surrogate, beyond U+10FFFF) is taken into that piece.
vb::String decodeUtf8(std::string_view bytes);

// Converters write through a pointer into a small buffer on the stack, which goes onto the
// end of the result whenever it holds kPiece units or more; each step of a converter writes
// at most kStep units. The result's room is reserved first and filled once: zeroing room for
// the longest form (or appending unit by unit) costs several times the conversion itself, and
// room the result does not fill is never touched.
constexpr size_t kPiece = 4096;
constexpr size_t kStep = 8;

// Eight bytes of plain ASCII from `p`: the bulk of most files, widened without a look-up.
inline bool eightAscii(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return (w & 0x8080808080808080u) == 0;
}

}  // namespace vb::codepage::detail
