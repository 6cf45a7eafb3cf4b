// Code pages at the edges: the users' ANSI code page is 936 (GBK); files and APIs also
// meet 950 (Big5), UTF-8 and UTF-16LE. GB2312 is read as 936, its superset.
//
// The one operating-system service that lives in the runtime, with posix/ and win32/ backends
// of its own: the runtime's text functions (Asc, Chr, the byte strings) convert through the
// ANSI code page, and the runtime sits below the platform seam, which converts through this
// header in turn. Keeping it here lets the runtime link nothing of ours.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace vb::codepage {

constexpr unsigned kCodePageGbk = 936;
constexpr unsigned kCodePageBig5 = 950;
constexpr unsigned kCodePageUtf8 = 65001;
constexpr unsigned kCodePageUtf16Le = 1200;
// The ANSI code page of the computers served.
constexpr unsigned kAnsiCodePage = kCodePageGbk;

// Bytes in a code page to text; bytes that do not decode become U+FFFD or the code
// page's default character, as the system converter does (936/950: a lead byte takes the
// byte after it into one "?"; UTF-8: U+FFFD per broken piece; an odd last byte of UTF-16
// is U+FFFD).
vb::String decode(std::string_view bytes, unsigned codePage);
// The same, onto the end of a text made in place: a large file's text goes into its Variant's
// block with no copy.
void decode(std::string_view bytes, unsigned codePage, vb::TextBuilder& out);
// Text to bytes in a code page; characters the code page lacks become "?". Like VB's own
// conversions (WideCharToMultiByte without flags), 936 and 950 write a best-fit character
// where Windows has one ("À" as GBK "à", "®" as Big5 "R").
std::string encode(vb::StringView text, unsigned codePage);
// The same, after what `out` holds already: a writer puts a file's mark before a large text
// without copying the text after it.
void encodeAppend(std::string& out, vb::StringView text, unsigned codePage);
// Both raise error 5 for a code page this system cannot convert. Code page 0 (CP_ACP) is
// kAnsiCodePage on every machine, so that results do not depend on the build machine.
// 1201 (UTF-16BE) is accepted as well; Windows-target builds accept any installed code page.

// The same, but nothing when a character has no exact form in the code page (where encode
// would write "?" or a best-fit neighbour): for writers that must not change the text.
std::optional<std::string> encodeExact(vb::StringView text, unsigned codePage);

// The code page of a charset name as web pages, XML and ADODB use them ("gb2312", "GBK",
// "big5", "utf-8", "unicode", "utf-16le" …) and as text streams name them ("UTF8", "Unicode
// big endian", "ANSI": the ANSI code page), ignoring case; 0 when the name is unknown.
unsigned codePageFromCharset(vb::StringView name);

}  // namespace vb::codepage
