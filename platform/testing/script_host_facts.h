// The oracle for the facts about Windows: the script host (cscript) runs WMI's query
// "Select * from Win32_OperatingSystem" through the "winmgmts:" moniker, as a workbook's
// macro would, and writes each property of the first object as "Type:value". Windows
// (Wine) only; test support.
#pragma once

#include <map>

#include "platform/testing/test_folder.h"
#include "runtime/string.h"

namespace platform {

// Property name -> "String:Microsoft Windows 10 Pro", "Boolean:-1", "Long:1", "Null:"; the
// key "END" is there when the script completed (the script host reports no failure of
// its own). The script and its answer are written into `folder`.
std::map<vb::String, vb::String> scriptHostWindowsFacts(const TestFolder& folder);

}  // namespace platform
