// The operating system's side of com.h (CreateObject): one implementation in posix/, one in
// win32/.
#pragma once

#include <utility>
#include <vector>

#include "platform/com.h"
#include "runtime/string.h"

namespace platform::backend {

// The classes registered from the start, and the system's own classes (COM on Windows); a
// null reference when the class cannot be created.
std::vector<std::pair<vb::String, ObjectFactory>> defaultFactories();
vb::ObjectRef createSystemObject(vb::StringView progId);
// The system's running instance of a class (Windows: GetActiveObject); null when none.
vb::ObjectRef activeSystemObject(vb::StringView progId);
// The object the system binds a file name to (Windows: CoGetObject); null when none.
vb::ObjectRef fileSystemObject(vb::StringView path);

}  // namespace platform::backend
