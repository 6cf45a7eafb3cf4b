// profile.h on Linux: the file read and replaced whole; the INI rules themselves stay in
// profile_text.cpp.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/profile_text.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// The new content goes to a file beside the target that is renamed over it when complete,
// so that another program reading the file sees the old or the new one, never a part.
bool replaceFile(const fs::path& p, const std::string& bytes) {
    fs::path tmp = p;
    tmp += ".qm" + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

// The system's functions take C strings: a text ends at its first NUL.
vb::StringView cString(vb::StringView s) { return s.substr(0, s.find(u'\0')); }

}  // namespace

vb::String readProfileString(vb::StringView section, vb::StringView key, vb::StringView fallback,
                             vb::StringView path) {
    fallback = cString(fallback);
    const std::optional<std::string> file = readFile(toNative(cString(path)));
    if (!file) return vb::String(fallback);
    return profile::lookup(*file, cString(section), cString(key)).value_or(vb::String(fallback));
}

bool writeProfileString(vb::StringView section, vb::StringView key, vb::StringView value,
                        vb::StringView path) {
    const fs::path p = toNative(cString(path));
    std::error_code ec;
    std::optional<std::string> file;
    if (fs::exists(p, ec)) {
        file = readFile(p);
        if (!file) return false;
    } else {
        file.emplace();
    }
    const std::optional<std::string> changed = profile::update(*file, cString(section), cString(key), cString(value));
    if (!changed) return true;
    return replaceFile(p, *changed);
}

}  // namespace platform
