// The two ways the win32 backend reads another process's command line, apart, so that a
// test can try the older one on a system that has the newer.
#pragma once

#include <windows.h>

#include <optional>

#include "runtime/string.h"

namespace platform::win32 {

// NtQueryInformationProcess class 60 (ProcessCommandLineInformation, Windows 8.1 and
// later) on a handle with PROCESS_QUERY_LIMITED_INFORMATION.
std::optional<vb::String> commandLineByInfoClass(HANDLE process);
// The CommandLine of the process parameters that the PEB points to, read with
// ReadProcessMemory: needs PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ and a
// process of this program's bitness (the layout read is this program's own).
std::optional<vb::String> commandLineFromPeb(HANDLE process);

}  // namespace platform::win32
