// A test of one environment variable for the posix backend's own frequent reads.
#pragma once

#include <string_view>

namespace platform::posix {

// Whether the variable spelled exactly `name` is set to exactly `value` (bytes), read under
// the lock that setEnv takes; no conversion, no allocation.
bool envIs(const char* name, std::string_view value);

}  // namespace platform::posix
