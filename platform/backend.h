// Declarations shared by the portable code of platform/ and its posix/ and win32/ backends.
// Not for code above the seam: include the service headers instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com.h"
#include "platform/dialogs.h"
#include "platform/processes.h"
#include "runtime/string.h"

namespace platform::backend {

// Conversions of the operating system for the byte code pages (everything but UTF-16);
// they raise error 5 for a code page the system lacks.
vb::String decodeBytes(std::string_view bytes, unsigned codePage);
std::string encodeText(vb::StringView text, unsigned codePage);

// Dialogs: true when no box can be shown at all (Linux); otherwise the real boxes, which
// give nullopt when they could not be shown.
bool dialogsHeadless();
std::optional<int32_t> showMessageBox(const vb::String& prompt, int32_t buttons,
                                      const vb::String& title);
std::optional<InputBoxResult> showInputBox(const vb::String& prompt, const vb::String& title,
                                           const vb::String& defaultText);
// The folder dialog: the chosen folder, an InputBoxResult with `cancelled` when the user
// cancelled, nullopt when it could not be shown.
std::optional<InputBoxResult> showFolderPicker(const vb::String& title);

// CreateObject: the classes registered from the start, and the system's own classes (COM
// on Windows); a null reference when the class cannot be created.
std::vector<std::pair<vb::String, ObjectFactory>> defaultFactories();
vb::ObjectRef createSystemObject(vb::StringView progId);
// The system's running instance of a class (Windows: GetActiveObject); null when none.
vb::ObjectRef activeSystemObject(vb::StringView progId);

// The running processes of the system (the fakes of tests are added by the caller).
std::optional<std::vector<ProcessEntry>> systemProcessSnapshot(bool withFullPaths);

// The system's millisecond counter (timeGetTime, CLOCK_MONOTONIC), wrapping at 2^32.
uint32_t systemTickCount();

}  // namespace platform::backend

namespace platform::shared {

// UTF-8 as Windows' converter reads it: each maximal invalid piece becomes one U+FFFD, and
// a second byte that is a continuation byte but out of range for its lead (overlong,
// surrogate, beyond U+10FFFF) is taken into that piece.
vb::String decodeUtf8(std::string_view bytes);
// Unpaired surrogates become U+FFFD.
std::string encodeUtf8(vb::StringView text);

}  // namespace platform::shared
