// Starting a file or a program as the system's open_Application does, shared by the files
// routines that open what they find and by the start-up part of MyClass.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace qm {

// Starts `path` joined with `Name` (one "\\" between) through the launcher, hidden: with
// `app` the default text (MyFolder::kNoApp) the joined path itself is started (a document
// through its association), otherwise the program `app` with the joined path as its first
// argument; `param` follows, split into arguments by Windows' rules. No 1 waits until the
// program ends, 2 does not wait, other values start nothing. Pauses 300 ms and returns
// true whatever happened.
bool launchApplication(vb::StringView path, vb::StringView Name, vb::StringView param, int16_t No,
                       vb::StringView app);

}  // namespace qm
