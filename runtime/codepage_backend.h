// What runtime/codepage.cpp asks of the code-page backends (posix/, win32/). Not for other
// code: include runtime/codepage.h instead.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/large_pages.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace vb::codepage::backend {

// Conversions of the operating system for the byte code pages (everything but UTF-16);
// they raise error 5 for a code page the system lacks. Both append to `out`: a text goes into
// a String, or straight into a Variant's block.
void decodeBytes(std::string_view bytes, unsigned codePage, vb::String& out);
void decodeBytes(std::string_view bytes, unsigned codePage, vb::TextBuilder& out);
void encodeText(std::string& out, vb::StringView text, unsigned codePage);

}  // namespace vb::codepage::backend

namespace vb::codepage::detail {

// UTF-8 as Windows' converter reads it: each maximal invalid piece becomes one U+FFFD, and
// a second byte that is a continuation byte but out of range for its lead (overlong,
// surrogate, beyond U+10FFFF) is taken into that piece. Appends to `out`.
void decodeUtf8(std::string_view bytes, vb::String& out);
void decodeUtf8(std::string_view bytes, vb::TextBuilder& out);

// Converters write through a pointer, `kStep` units at most a step. The result's room is
// reserved first and filled once: zeroing room for the longest form (or appending unit by
// unit) costs several times the conversion itself, and room the result does not fill is never
// touched. A String is written through a small buffer on the stack, which goes onto its end
// whenever it holds kPiece units or more; a TextBuilder is written in place.
constexpr size_t kPiece = 4096;
constexpr size_t kStep = 8;

// Where a converter writes, for a result of at most `longest` units: start at begin(),
// hand the pointer to flush() whenever full() says so (it gives the pointer to go on with),
// and to finish() at the end.
class StringUnits {
public:
    StringUnits(vb::String& out, size_t longest) : out_(out) { vb::reserveRoom(out, out.size() + longest); }
    char16_t* begin() noexcept { return piece_; }
    bool full(const char16_t* o) const noexcept { return o >= piece_ + kPiece; }
    char16_t* flush(char16_t* o) {
        out_.append(piece_, size_t(o - piece_));
        return piece_;
    }
    void finish(char16_t* o) { out_.append(piece_, size_t(o - piece_)); }

private:
    vb::String& out_;
    char16_t piece_[kPiece + kStep];
};

class BlockUnits {
public:
    // The block takes room for the longest result at once: nothing is ever flushed.
    BlockUnits(vb::TextBuilder& out, size_t longest) : out_(out) {
        vb::reserveRoom(out, out.size() + longest);
        begin_ = out.data() + out.size();
    }
    char16_t* begin() noexcept { return begin_; }
    bool full(const char16_t*) const noexcept { return false; }
    char16_t* flush(char16_t* o) noexcept { return o; }
    void finish(char16_t* o) { out_.extend(size_t(o - begin_)); }

private:
    vb::TextBuilder& out_;
    char16_t* begin_;
};

template <class Out>
using UnitsFor = std::conditional_t<std::is_same_v<Out, vb::TextBuilder>, BlockUnits, StringUnits>;

// `n` more units at the end of a result, to be written through the pointer.
inline char16_t* extendBy(vb::String& s, size_t n) {
    const size_t at = s.size();
    s.resize(at + n);
    return s.data() + at;
}
inline char16_t* extendBy(vb::TextBuilder& b, size_t n) { return b.extend(n); }

// Eight bytes of plain ASCII from `p`: the bulk of most files, widened without a look-up.
inline bool eightAscii(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return (w & 0x8080808080808080u) == 0;
}

}  // namespace vb::codepage::detail
