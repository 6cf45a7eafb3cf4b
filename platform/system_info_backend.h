// The operating system's side of system_info.h: one implementation in posix/, one in win32/.
#pragma once

#include "platform/system_info.h"

namespace platform::backend {

WindowsFacts systemWindowsFacts();
std::optional<std::vector<AdapterCounters>> systemAdapterCounters();

}  // namespace platform::backend
