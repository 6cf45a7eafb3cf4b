// Values placed into the page scripts travel as data: each is escaped for the place it goes,
// so that a name, an address or a declaration value holding a quote, a backslash or a line
// break neither breaks the script (which the engine would pass over, leaving the value
// silently unset) nor changes what it does. Ordinary values come out unchanged.
#pragma once

#include "runtime/string.h"

namespace qm::script {

// For a JavaScript literal in single quotes ('…'): "\", "'", CR, LF, U+2028 and U+2029.
vb::String jsSingle(vb::StringView text);
// For a JavaScript literal in double quotes ("…"): "\", '"' and the same line breaks.
vb::String jsDouble(vb::StringView text);
// For a double-quoted CSS string inside a selector (`:contains("…")`): "\" and '"'. The
// selector it goes into is then escaped for its own literal.
vb::String cssString(vb::StringView text);
// For the body of a regular-expression literal (/…/): an unescaped "/" as "\/", line
// breaks as their escapes; the pattern stays a pattern.
vb::String regexBody(vb::StringView pattern);

}  // namespace qm::script
