// The command-line language of the assistant: a header "{show_items_names_values_end}"
// followed by a body of commands "name:value" joined by the item separator. argS builds
// such a string from names and values, or takes one apart; running the commands is the
// runner's work.
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm::kj {

// The header used when a caller gives none.
inline constexpr vb::StringView kDefaultStartHeader = u"{false_||_:_,_true}";

// StartParamParts: the slots of argS's result, a Variant() of seven elements from 0.
enum StartParamParts : int32_t {
    kStartUsage = 0,   // the usage text
    kStartFields = 1,  // the header fields (the header text cut at "_")
    kStartBody = 2,    // the body text
    kStartItems = 3,   // the body items
    kStartNames = 4,   // the names, one-dimensional
    kStartValues = 5,  // the values, parallel to the names
    kStartWhole = 6,   // "{" fields joined by "_" "} " body
};
// The header fields by position.
enum StartHeaderField : int32_t {
    kFieldShowWindow = 0,
    kFieldItemSeparator = 1,
    kFieldNameSeparator = 2,
    kFieldValueSeparator = 3,
    kFieldEndProcess = 4,
};

// The usage text of slot 0: five lines joined by line feeds.
vb::String startParamUsage();

// No 1 encodes: `header` ("" becomes the default, written back) gives the fields; `names`
// (a value, a list or a table's first column) is replaced by its vector form, as are
// `values` when given (Missing, Empty or Null mean none); each name with a value at the
// same position becomes name, field 2, value; the body is the items joined by field 1
// (only the names, without values). A header lacking field 1, or field 2 while values are
// given, gives an empty body.
// No 2 decodes `Arg`: the header is the text up to the first "}" without braces (written
// into `header`), the body the rest without leading blanks. A body holding field 1 is cut
// into items, each a name and the value between the first and the second field 2 (Empty
// without one); a body holding only field 2 is one command; otherwise the whole body is
// the one name and `values` stays as passed. An empty separator field counts as one that
// does not occur. Names and values are written back.
// Other modes: the usage text, an empty body and the names and values as passed.
// Never raises; linear in the length of the text.
vb::Variant argS(vb::Variant& names, vb::Variant& values, vb::String& header, int16_t No, vb::String& Arg);

// Decoding a string, as the runner does it: the default header in, nothing else kept.
vb::Variant argSDecode(vb::StringView text);

// The string a command line carries: the text after the program's token (quoted or not)
// and the blanks after it, taken from the command line as the system holds it, so that
// runs of blanks inside survive. One pair of double quotes around the whole rest goes (Wine,
// a shell or a launcher quotes a single argument holding a blank); a text that does not
// both begin and end with one stays as it is.
vb::String startStringOfCommandLine(vb::StringView commandLine);

// The string this process was started with (startStringOfCommandLine of its own command line).
vb::String ownStartString();

}  // namespace qm::kj
