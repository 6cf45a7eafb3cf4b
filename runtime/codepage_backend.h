// What runtime/codepage.cpp asks of the code-page backends (posix/, win32/). Not for other
// code: include runtime/codepage.h instead.
#pragma once

#include <string>
#include <string_view>

#include "runtime/string.h"

namespace vb::codepage::backend {

// Conversions of the operating system for the byte code pages (everything but UTF-16);
// they raise error 5 for a code page the system lacks.
vb::String decodeBytes(std::string_view bytes, unsigned codePage);
std::string encodeText(vb::StringView text, unsigned codePage);

}  // namespace vb::codepage::backend

namespace vb::codepage::detail {

// UTF-8 as Windows' converter reads it: each maximal invalid piece becomes one U+FFFD, and
// a second byte that is a continuation byte but out of range for its lead (overlong,
// surrogate, beyond U+10FFFF) is taken into that piece.
vb::String decodeUtf8(std::string_view bytes);
// Unpaired surrogates become U+FFFD.
std::string encodeUtf8(vb::StringView text);

}  // namespace vb::codepage::detail
