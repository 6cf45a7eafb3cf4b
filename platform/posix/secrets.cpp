// secrets.h on Linux: nothing seals; the owner check is made on the file opened, not on its name.
#include "platform/secrets.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/native_path.h"

namespace platform {

bool sealsSecrets() { return false; }

std::optional<std::string> sealForUser(std::string_view) { return std::nullopt; }

std::optional<std::string> unsealForUser(std::string_view) { return std::nullopt; }

std::optional<OwnedFileRead> readFileNotingOwner(vb::StringView path, size_t maxBytes) {
    // Opening a named pipe waits for a writer; without waiting, the check below refuses it.
    const int fd = ::open(posix::resolveNative(path).path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    // The checks look at the file opened, so a file swapped in after them is not read; only a
    // regular file is read.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    OwnedFileRead out;
    out.ownerOnly = st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || out.bytes.size() + size_t(n) > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.bytes.append(buf, size_t(n));
    }
    ::close(fd);
    return out;
}

bool restrictToOwner(vb::StringView path) {
    const posix::NativePath p = posix::resolveNative(path);
    struct stat st {};
    if (::stat(p.path.c_str(), &st) != 0) return false;
    return ::chmod(p.path.c_str(), st.st_mode & 0700) == 0;
}

}  // namespace platform
