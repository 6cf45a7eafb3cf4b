// The two ways the win32 backend reads another process's command line, apart, so that a
// test can try the older one on a system that has the newer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "runtime/string.h"

namespace platform::win32 {

// NtQueryInformationProcess class 60 (ProcessCommandLineInformation, Windows 8.1 and
// later) on a handle with PROCESS_QUERY_LIMITED_INFORMATION.
std::optional<vb::String> commandLineByInfoClass(HANDLE process);

// How long a read of a process's parameters waits for the process to initialise: many
// times the longest start measured under load, short enough for a listing that meets a
// process held suspended.
constexpr uint32_t kInitialisationWaitMs = 2000;

// The CommandLine of the process parameters that the PEB points to, read with
// ReadProcessMemory: needs PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ and a
// process of this program's bitness (the layout read is this program's own).
// CreateProcess returns before the child has initialised, and until then the parameters
// the PEB points to may be half made: under Wine they read as an empty line, then as the
// line's length over NULs, then, while the child moves them to its heap, as a block given
// up (unreadable, or other text). Its loader lists the first module only once they are
// final, so the line is read after that; a process that has not got so far is asked again
// every few milliseconds for at most `waitMs`, and gives nullopt after that (as does a
// process held suspended, which has not initialised).
std::optional<vb::String> commandLineFromPeb(HANDLE process, uint32_t waitMs = kInitialisationWaitMs);

}  // namespace platform::win32
