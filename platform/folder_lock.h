// Locking a folder against everyone: no account may list, read, write or delete in it
// any more (what "cacls FOLDER /p everyone:n" leaves), so that a program that updates
// itself into that folder cannot.
//
// Windows: SetNamedSecurityInfoW with a protected DACL (inherited entries dropped) of one
//          entry denying Everyone (S-1-1-0) all access, inherited by files and folders below.
// Linux:   the folder's mode becomes 000.
// A failure (access denied, a folder that does not exist) comes back with the system's error.
//
// Tests put a recording service in place of the system's, as they do with the launcher.
#pragma once

#include <system_error>
#include <vector>

#include "runtime/string.h"

namespace platform {

class FolderLockService {
public:
    virtual ~FolderLockService() = default;
    virtual std::error_code lock(vb::StringView folder) = 0;
};

// Through the installed service (the system's unless a test installed another).
std::error_code lockFolder(vb::StringView folder);
// nullptr: the system's again. The caller keeps the service alive while installed.
void setFolderLockService(FolderLockService* service);
FolderLockService& systemFolderLocks();

// A service for tests: records each folder and answers `result`, changing nothing.
class RecordingFolderLocks : public FolderLockService {
public:
    std::error_code lock(vb::StringView folder) override {
        folders.emplace_back(folder);
        return result;
    }
    std::vector<vb::String> folders;
    std::error_code result;
};

class ScopedFolderLockService {
public:
    explicit ScopedFolderLockService(FolderLockService& s) { setFolderLockService(&s); }
    ~ScopedFolderLockService() { setFolderLockService(nullptr); }
    ScopedFolderLockService(const ScopedFolderLockService&) = delete;
    ScopedFolderLockService& operator=(const ScopedFolderLockService&) = delete;
};

}  // namespace platform
