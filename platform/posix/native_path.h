// The drive mapping's result for the posix backend's own calls: the Linux path as text, and,
// when the path exists exactly as spelled, its stat, so that a test of an existing path
// costs one system call.
#pragma once

#include <sys/stat.h>

#include <string>

#include "runtime/string.h"

namespace platform::posix {

struct NativePath {
    std::string path;        // what toNative gives, as text
    bool statted = false;    // `st` holds the stat (symbolic links followed) of `path`
    struct stat st {};
};

NativePath resolveNative(vb::StringView windowsPath);

// The program a child is started from: a Windows path names a file on the mapped drives; a
// bare program name stays as it is, for posix_spawnp to look up on PATH.
std::string nativeProgram(vb::StringView program);

}  // namespace platform::posix
