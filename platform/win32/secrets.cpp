// secrets.h on Windows: the Data Protection API and a plain file read; what a secret may be stays with its callers.
#include <windows.h>
#include <wincrypt.h>

#include "platform/secrets.h"
#include "platform/win32/win32_support.h"

namespace platform {

namespace {

using win32::wide;

// One DPAPI call; the output blob is the system's to free.
template <class Call>
std::optional<std::string> throughDpapi(std::string_view in, Call call) {
    if (in.size() > 0x7fffffff) return std::nullopt;
    DATA_BLOB input{DWORD(in.size()), reinterpret_cast<BYTE*>(const_cast<char*>(in.data()))};
    DATA_BLOB output{};
    if (!call(&input, &output)) return std::nullopt;
    std::string out(reinterpret_cast<const char*>(output.pbData), output.cbData);
    SecureZeroMemory(output.pbData, output.cbData);
    LocalFree(output.pbData);
    return out;
}

}  // namespace

bool sealsSecrets() { return true; }

std::optional<std::string> sealForUser(std::string_view clear) {
    return throughDpapi(clear, [](DATA_BLOB* in, DATA_BLOB* out) {
        return CryptProtectData(in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, out) != 0;
    });
}

std::optional<std::string> unsealForUser(std::string_view sealed) {
    if (sealed.empty()) return std::nullopt;
    return throughDpapi(sealed, [](DATA_BLOB* in, DATA_BLOB* out) {
        return CryptUnprotectData(in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, out) != 0;
    });
}

std::optional<OwnedFileRead> readFileNotingOwner(vb::StringView path, size_t maxBytes) {
    const win32::Handle file(CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    const HANDLE h = file.get();
    // Only a file on a disk is read: a pipe or a device (NUL, CON, COM1) can wait or never end.
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !GetFileSizeEx(h, &size) ||
        uint64_t(size.QuadPart) > maxBytes)
        return std::nullopt;
    OwnedFileRead out;
    out.bytes.resize(size_t(size.QuadPart));
    size_t done = 0;
    while (done < out.bytes.size()) {
        DWORD n = 0;
        if (!ReadFile(h, out.bytes.data() + done, DWORD(out.bytes.size() - done), &n, nullptr) || n == 0) break;
        done += n;
    }
    if (done != out.bytes.size()) return std::nullopt;
    return out;
}

bool restrictToOwner(vb::StringView) { return true; }

}  // namespace platform
