// Paths: the program keeps Windows paths as Windows text ("C:\Users\a\x.txt") everywhere
// and converts only where it calls the file system.
//
// Windows: the conversion is the identity.
// Linux: each drive letter is a folder under the drives root, named by the lower-case
// letter: "C:\a\b" is <root>/c/a/b. The root is QMHELPER_DRIVES, else
// $XDG_DATA_HOME/qmhelper/drives, else ~/.local/share/qmhelper/drives. Z: is the Linux
// root "/", as under Wine, so that a Linux path outside the drives has a Windows name
// (Z:\tmp\x is /tmp/x). A UNC path \\server\share\x is <root>/unc/server/share/x. A
// name that is not found with its own case is looked up ignoring case, folder by folder,
// as Windows' file systems compare names.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/string.h"

namespace platform {

// The file-system path for a Windows path. Relative paths stay relative ('/' separators
// on Linux); a path rooted without a drive ("\a") is on the current directory's drive
// (C: when the current directory is outside the drives).
std::filesystem::path toNative(vb::StringView windowsPath);
// The Windows path of a file-system path (the inverse of toNative). On Linux a path
// inside the drives root comes back with its drive letter in upper case.
vb::String fromNative(const std::filesystem::path& nativePath);

// The drives that exist, as upper-case letters in order ('C', 'D', …): a drive exists when
// its root tests as a folder, so that a drive added while the program runs counts at once.
// Windows: GetFileAttributesW of "X:\" with the critical-error boxes off (an empty disc
// drive does not count). Linux: the letter folders under the drives root; Z: is not listed
// (it is not a disk of the machine) but driveExists('Z') is true.
std::vector<char16_t> existingDrives();
bool driveExists(char16_t letter);

// Linux: the folder holding the drive folders. It follows the environment: a change of the
// variables it comes from (tests point it elsewhere with platform::setEnv) takes effect at
// the next call. Windows: empty.
std::filesystem::path drivesRoot();

// Whether a Windows path names its place on its own: "X:\…" or a share "\\server\…". A
// relative path, "\a" and "X:a" depend on the current folder or drive.
inline bool isRootedPath(vb::StringView path) {
    return (path.size() >= 3 && path[1] == u':' && path[2] == u'\\') || path.starts_with(u"\\\\");
}

}  // namespace platform
