// file_version.h's system reader on Windows: the version functions' fixed file information.
#include <windows.h>

#include <vector>

#include "platform/file_version.h"
#include "platform/win32/win32_support.h"

namespace platform {

namespace {

// Reads the root VS_FIXEDFILEINFO block from a file's version resource.
class Win32FileVersionReader : public FileVersionReader {
public:
    vb::String fileVersion(vb::StringView path) override {
        const std::wstring file = win32::wide(path);
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
        // A file without a version resource, or any failed step below, gives an empty string.
        if (size == 0) return {};
        std::vector<char> data(size);
        if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return {};
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        // "\\" asks for the root block; the length check rejects a block too short to read.
        if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
            length < sizeof *fixed)
            return {};
        // Each DWORD holds two 16-bit parts, high half first: for example, dwFileVersionMS
        // 0x00060001 gives 6 then 1.
        return formatFileVersion({uint16_t(fixed->dwFileVersionMS >> 16), uint16_t(fixed->dwFileVersionMS),
                                  uint16_t(fixed->dwFileVersionLS >> 16), uint16_t(fixed->dwFileVersionLS)});
    }
};

}  // namespace

// One reader for the process, built on first use.
FileVersionReader& systemFileVersionReader() {
    static Win32FileVersionReader r;
    return r;
}

}  // namespace platform
