// Whether a name from the maker's server may become the name of a local file: a plain
// Windows file name, so that it names a file in the folder it is saved to and nowhere else.
#pragma once

#include "runtime/string.h"

namespace qm {

// Not empty, "." or ".."; no \ / : * ? " < > | and no control character; no trailing dot or
// blank (Windows would drop them and name another file).
bool isPlainFileName(vb::StringView name);

}  // namespace qm
