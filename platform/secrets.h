// Secrets of the current user: sealing for settings files, and files only their owner reads.
//
// Windows: a secret is sealed with the Data Protection API for the current user
//          (CryptProtectData, no extra entropy, never any user interface); only the same
//          user can open it again, on the same machine.
// Linux:   nothing seals: sealForUser and unsealForUser fail, and a secret is trusted only
//          from a file that its owner, this process's user, alone may read or write.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/string.h"

namespace platform {

// Whether secrets are kept sealed here (Windows) rather than in owner-only files (Linux).
bool sealsSecrets();

// The sealed form of some bytes; nullopt where nothing seals or sealing failed.
std::optional<std::string> sealForUser(std::string_view clear);
// The bytes a sealed form holds; nullopt when it is not one this user's seal opens
// (altered, another user's, or not sealed at all).
std::optional<std::string> unsealForUser(std::string_view sealed);

struct OwnedFileRead {
    std::string bytes;
    // Linux: the file read is a regular file of this process's user that no one else may
    // read or write (checked on the file read, not on its name). Windows: always false.
    bool ownerOnly = false;
};
// A whole file of at most `maxBytes`; nullopt when it cannot be read or is larger.
std::optional<OwnedFileRead> readFileNotingOwner(vb::StringView path, size_t maxBytes);

// Linux: takes every permission from the group and others (the file stays its owner's).
// Windows: nothing to do; true.
bool restrictToOwner(vb::StringView path);

}  // namespace platform
