// The profile-file format as Windows' profile functions read and edit it, over a file's
// bytes. The posix backend of profile.h runs on these; they are portable so that every build
// can test and fuzz them.
//
// Reading: a file with a byte-order mark is UTF-8 or UTF-16 (LE/BE), any other file is in
// the ANSI code page. Lines end at CR LF, LF or a lone CR. Blanks (and Ctrl-Z) around a line
// are not part of it. "[name]" opens a section (the name is the text up to the line's last
// "]", without blanks around it); a header without "]" is an ordinary line. Lines before the
// first header belong to the section named "". A line with "=" is a key with a value (both
// without blanks around them); one without "=" is a key without a value, which reads as
// missing. Comments are not special: ";k=1" is the key ";k". Names compare ignoring case;
// only the first section of a name is searched, and the first key of a name wins. A value is
// cut at a NUL and loses one pair of matching quotes (" or ') around it.
//
// Editing changes only what it must and keeps every other line byte for byte: a key's own
// line is rewritten as name=value (the name as the file spells it); a new key goes after the
// last non-blank line of its section; a new section goes at the end of the file. The file's
// encoding is kept; new lines end in CR LF. Leading blanks of the section, the key and the
// value written are dropped, as kernel32 drops them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/string.h"

namespace platform::profile {

// The value, or nothing when the section or the key is missing or the key has no value.
std::optional<vb::String> lookup(std::string_view file, vb::StringView section,
                                 vb::StringView key);

// The file's bytes after setting the key; nothing when the file stays as it is (the key
// already holds exactly that value).
std::optional<std::string> update(std::string_view file, vb::StringView section,
                                  vb::StringView key, vb::StringView value);

}  // namespace platform::profile
