// The running processes: a snapshot of their image names, full paths, ids and parents, and
// the path of this program's own executable.
//
// Windows: Toolhelp32 (wide records); the full path through QueryFullProcessImageNameW,
//          empty where the process may not be opened (system processes, other users').
// Linux:   /proc. The image name is the last part of the executable's path
//          (/proc/PID/exe), else of the first command-line word; never the kernel's short
//          name, which cuts "chromedriver.exe" to 15 characters. Kernel threads (neither
//          an executable nor a command line) are not listed. Paths come as Windows text
//          (see paths.h: "/usr/bin/x" is "Z:\usr\bin\x").
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/string.h"

namespace platform {

struct ProcessEntry {
    uint32_t id = 0;
    uint32_t parentId = 0;
    vb::String imageName;  // "chrome.exe", in the case the system gives
    vb::String fullPath;   // "" when it cannot be read
};

// The processes running now, in the system's order (Windows: the idle process first).
// nullopt when no snapshot can be taken. `withFullPaths` false leaves every fullPath
// empty, which is much cheaper on Windows (no process is opened).
std::optional<std::vector<ProcessEntry>> processSnapshot(bool withFullPaths = true);

// Tests: processes that every snapshot reports after the real ones, so that a test can
// make a spreadsheet host or a browser "run" on any machine. clearFakeProcesses() ends
// them.
void addFakeProcess(ProcessEntry entry);
void clearFakeProcesses();

// This process.
uint32_t currentProcessId();
// The full path of this program's executable (GetModuleFileNameW; /proc/self/exe).
vb::String currentExecutablePath();

}  // namespace platform
