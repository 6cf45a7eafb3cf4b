// Feeds the PE version reader arbitrary files: it must refuse them or answer four numbers,
// never read outside what it was given.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    const platform::ByteSource source = [&file](uint64_t offset, uint32_t n, std::string& out) {
        if (offset > file.size() || file.size() - offset < n) return false;
        out.assign(file, size_t(offset), n);
        return true;
    };
    if (auto parts = platform::readPeFileVersion(source)) (void)platform::formatFileVersion(*parts);
    return 0;
}
