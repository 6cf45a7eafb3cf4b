// file_version.h's system reader on Linux: our PE reader over the file, read piece by piece
// (a browser's program files are large; only headers and the resource are read).
#include <fcntl.h>
#include <unistd.h>

#include "platform/file_version.h"
#include "platform/posix/native_path.h"

namespace platform {

namespace {

class PosixFileVersionReader : public FileVersionReader {
public:
    vb::String fileVersion(vb::StringView path) override {
        const auto native = posix::resolveNative(path);
        const int fd = ::open(native.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return {};
        const ByteSource source = [fd](uint64_t offset, uint32_t size, std::string& out) {
            out.resize(size);
            size_t got = 0;
            while (got < size) {
                const ssize_t n = ::pread(fd, out.data() + got, size - got, off_t(offset + got));
                if (n <= 0) return false;
                got += size_t(n);
            }
            return true;
        };
        const auto parts = readPeFileVersion(source);
        ::close(fd);
        return parts ? formatFileVersion(*parts) : vb::String();
    }
};

}  // namespace

FileVersionReader& systemFileVersionReader() {
    static PosixFileVersionReader r;
    return r;
}

}  // namespace platform
