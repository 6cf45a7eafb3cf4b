// Starting a file or a program as the system's open_Application does, shared by the files
// routines that open what they find and by the start-up part of MyClass.
#pragma once

#include <cstdint>

#include "platform/launcher.h"
#include "runtime/string.h"

namespace qm {

// A whole command text as open_Application receives it, as the program to start and its
// arguments; no shell ever reads the text. A text naming an existing file or folder is taken
// whole (a document with blanks opens by its association). Otherwise: a text starting with
// a double quote is split by Windows' rules, the first item the program; else the program
// is the longest prefix ending in ".exe" (any case) that is followed by a blank and names
// an existing file ("C:\Program Files\...\chrome.exe --remote-debugging-port=9222"), the
// rest split by Windows' rules; else the split's first item is the program. An empty or
// blank text gives an empty program.
platform::LaunchRequest splitCommandText(vb::StringView text);

// Starts `path` joined with `Name` (one "\\" between) through the launcher, hidden: with
// `app` the default text (MyFolder::kNoApp) the joined text is split by splitCommandText,
// otherwise the program `app` is started with the joined path as its first argument;
// `param` follows, split into arguments by Windows' rules. No 1 waits until the
// program ends, 2 does not wait, other values start nothing. Pauses 300 ms and returns
// true whatever happened.
bool launchApplication(vb::StringView path, vb::StringView Name, vb::StringView param, int16_t No,
                       vb::StringView app);

}  // namespace qm
