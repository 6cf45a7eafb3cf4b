// Profile files (INI): the sections, keys and values that other programs share through a
// file, with the semantics of Windows' private-profile-string functions. Texts are stored in
// the ANSI code page; sections and keys compare ignoring case; each call reads or writes the
// file once, so another process sees either the old or the new file.
//
// Windows: kernel32's GetPrivateProfileStringA / WritePrivateProfileStringA.
// Linux: our own reading and editing of the file's bytes (profile_text.h), held to the
// results kernel32 gives for the same files (testdata/profile_goldens.txt).
#pragma once

#include "runtime/string.h"

namespace platform {

// The value of `key` in `section` of the file at `path` (a Windows path), whole however long;
// `fallback` when the file, the section or the key is missing. Blanks around the value and
// one pair of matching quotes around it are not part of it.
vb::String readProfileString(vb::StringView section, vb::StringView key, vb::StringView fallback,
                             vb::StringView path);

// Sets `key` in `section` to `value`, adding the section and the key where missing and
// creating the file (not its folder). False when the file cannot be written; the file is
// then as it was.
bool writeProfileString(vb::StringView section, vb::StringView key, vb::StringView value,
                        vb::StringView path);

}  // namespace platform
