// folder_lock.h's system service on Linux: mode 000.
#include <sys/stat.h>

#include <cerrno>

#include "platform/folder_lock.h"
#include "platform/posix/native_path.h"

namespace platform {

namespace {

class PosixFolderLocks : public FolderLockService {
public:
    // Takes every permission off the folder, the owner's included. A missing path reports stat's
    // errno and a path that is not a folder reports ENOTDIR; both are reported before any chmod.
    std::error_code lock(vb::StringView folder) override {
        const posix::NativePath native = posix::resolveNative(folder);
        struct stat st {};
        if (::stat(native.path.c_str(), &st) != 0) return std::error_code(errno, std::system_category());
        if (!S_ISDIR(st.st_mode)) return std::error_code(ENOTDIR, std::system_category());
        if (::chmod(native.path.c_str(), 0) != 0) return std::error_code(errno, std::system_category());
        return {};
    }
};

}  // namespace

FolderLockService& systemFolderLocks() {
    static PosixFolderLocks locks;
    return locks;
}

}  // namespace platform
