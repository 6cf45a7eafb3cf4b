/*
 * Sends each folder lock to the service a test installed, or to the system's own when the
 * installed pointer is null.
 */
#include "platform/folder_lock.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<FolderLockService*> installed{nullptr};
}

std::error_code lockFolder(vb::StringView folder) {
    FolderLockService* s = installed.load(std::memory_order_acquire);
    return (s ? *s : systemFolderLocks()).lock(folder);
}

void setFolderLockService(FolderLockService* service) { installed.store(service, std::memory_order_release); }

}  // namespace platform
