// Byte strings: a text whose storage holds bytes one after another, two to a character, an
// odd count allowed (what VB builds with ChrB and StrConv(…, vbFromUnicode)). Its type name is
// "String" and it passes through the program as any text; the code that reads bytes asks for
// them with bytesOfString. The COM edge passes it as a BSTR of that byte length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/variant.h"

namespace vb {

// Marks of byte strings (Variant::textMark): an even and an odd count of bytes.
inline constexpr uint8_t kByteStringMark = 0xB2;
inline constexpr uint8_t kOddByteStringMark = 0xB3;

Variant byteString(std::string_view bytes);

// The bytes a text holds: a byte string's own bytes, any other text's UTF-16LE units (as a
// BSTR stores them). Empty for a value that is not a String.
std::string bytesOfString(const Variant& v);

}  // namespace vb
