// The operating system's side of processes.h: one implementation in posix/, one in win32/.
#pragma once

#include <optional>
#include <vector>

#include "platform/processes.h"

namespace platform::backend {

// The running processes of the system (the fakes of tests are added by the caller).
std::optional<std::vector<ProcessEntry>> systemProcessSnapshot(SnapshotFields fields);
// endProcess for the system's processes.
EndResult systemEndProcess(uint32_t id, vb::StringView imageName);
// Ends this process with the code, at once.
[[noreturn]] void systemEndOwnProcess(int32_t exitCode);

}  // namespace platform::backend
