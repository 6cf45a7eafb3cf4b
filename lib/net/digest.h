// MD5 (RFC 1321) and the form-urlencoded encoding, as the web services' signed requests need
// them: the same bytes on every system, without the platform's crypto providers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/string.h"

namespace qm::net {

std::array<uint8_t, 16> md5(std::string_view bytes);
// The digest as 32 lowercase hexadecimal digits.
std::string md5Hex(std::string_view bytes);

// A value of an application/x-www-form-urlencoded body: its UTF-8 bytes, letters, digits
// and "*-._" kept, a blank as "+", every other byte as "%XX" (upper-case hex).
std::string formEncode(vb::StringView value);

}  // namespace qm::net
