// What tests compare the system information with, read independently of it: the script
// host's answer to WMI's query, and the kernel's adapter counters. Test support.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/testing/test_folder.h"
#include "runtime/string.h"

namespace platform {

// The facts about Windows as the script host (cscript) reads them: it runs WMI's query
// "Select * from Win32_OperatingSystem" through the "winmgmts:" moniker, as a workbook's
// macro would, and writes each property of the first object as "Type:value". Windows
// (Wine) only.
// Property name -> "String:Microsoft Windows 10 Pro", "Boolean:-1", "Long:1", "Null:"; the
// key "END" is there when the script completed (the script host reports no failure of
// its own). The script and its answer are written into `folder`.
std::map<vb::String, vb::String> scriptHostWindowsFacts(const TestFolder& folder);

// /proc/net/dev (under Wine through Z:): the bytes each interface, loopback included, has
// sent and received. Empty when the file cannot be read.
struct InterfaceBytes {
    uint64_t sent = 0, received = 0;
};
std::map<std::string, InterfaceBytes> procNetDev();

}  // namespace platform
