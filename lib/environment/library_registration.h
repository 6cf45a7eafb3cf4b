// Registering and unregistering the COM library with the system's registration tool, elevated:
// shared by the assistant's installation road and the library's own member.
#pragma once

#include <cstdint>

#include "platform/elevated.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

// The library file the assistant installs, and the class the workbooks create from it.
inline constexpr char16_t kLibraryFile[] = u"C:\\.zolv\\Veldra.dll";
inline constexpr char16_t kLibraryProgId[] = u"Veldra.MyDll";

struct RegistrationStart {
    // True after starting a registration (1), False after an unregistration (2), Empty for
    // any other mode (nothing started).
    vb::Variant result;
    // The start, to look at or wait on; null when nothing was started.
    platform::ElevatedStartRef start;
};

// Starts regsvr32.exe of the system folder, elevated and in a normal window, with "/s" (mode
// 1) or "/u" "/s" (mode 2) and `fullpath` as one argument; no shell reads the path. Returns
// at once: the start settles when the user declines the elevation prompt or regsvr32 ends.
RegistrationStart startLibraryRegistration(vb::StringView fullpath, int16_t 注册1卸载2);

// The same with what the library's member answers: the started operation, not whether it
// succeeded.
vb::Variant get_注册Dll文件(vb::StringView fullpath = kLibraryFile, int16_t 注册1卸载2 = 1);

}  // namespace qm
