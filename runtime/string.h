// Text is UTF-16 throughout, as VB's BSTR: lengths, positions and comparisons count
// UTF-16 code units. UTF-8 is used only at the edges (Linux APIs, test output).
#pragma once

#include <string>
#include <string_view>

namespace vb {

using String = std::u16string;
using StringView = std::u16string_view;

// Invalid UTF-8 sequences become U+FFFD; unpaired surrogates are written as U+FFFD.
String fromUtf8(std::string_view utf8);
std::string toUtf8(StringView text);
// The same, after what `out` holds already (a file's mark, say), without a copy of the text.
void appendUtf8(std::string& out, StringView text);
// Appends a code point (at most U+10FFFF, no surrogate) as one UTF-16 unit or a pair.
void appendCodePoint(String& out, char32_t cp);

// Case folding used where VB compares names without regard to case (member names,
// Collection keys): ASCII and full-width Latin letters and the other letters that
// UCase maps one-to-one in the Basic Multilingual Plane.
char16_t upperChar(char16_t c) noexcept;
char16_t lowerChar(char16_t c) noexcept;
bool equalsIgnoreCase(StringView a, StringView b) noexcept;
// The text with upperChar applied to each code unit: texts that equalsIgnoreCase calls
// equal have the same upperCased form, which thus serves as their key in a hash table.
String upperCased(StringView s);

}  // namespace vb
