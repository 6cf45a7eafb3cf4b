// Environment variables of the process, as UTF-16 text. Names ignore case, as on Windows.
#pragma once

#include <optional>
#include <string>

#include "runtime/string.h"

namespace platform {

// The value of a variable; nullopt when it is not set.
//
// Linux: a variable that Windows always defines (SystemRoot, USERPROFILE, APPDATA, TEMP,
// ProgramFiles, USERNAME, COMPUTERNAME, …) and that the process environment lacks reads
// as a Windows machine would show it, in Windows paths on the mapped drives
// (USERPROFILE = C:\Users\<login>), so that paths built from it work on both systems.
// When the process environment has one of these path variables with a Linux path
// ("TEMP=/tmp"), it reads as the Windows name of that path ("Z:\tmp", see paths.h).
std::optional<vb::String> getEnv(vb::StringView name);
// VB's Environ(name): "" when the variable is not set.
vb::String envOrEmpty(vb::StringView name);
// Sets the variable for this process and the processes it starts; an empty name or one
// holding '=' raises 5.
void setEnv(vb::StringView name, vb::StringView value);
void unsetEnv(vb::StringView name);

// Replaces each %NAME% of a defined variable by its value, as ExpandEnvironmentStrings
// does; undefined names and a lone '%' stay as they are.
vb::String expandEnv(vb::StringView text);

}  // namespace platform
