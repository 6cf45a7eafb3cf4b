// shell_links.h's system service on Linux: the portable writer's bytes, written whole.
#include <cerrno>

#include "platform/files.h"
#include "platform/shell_links.h"

namespace platform {

namespace {

class PosixShellLinks : public ShellLinkService {
public:
    std::error_code save(vb::StringView linkPath, const ShellLinkSpec& link) override {
        if (writeFile(linkPath, shellLinkBytes(link))) return {};
        // writeFile says only that it failed; tell the cases callers meet apart.
        const size_t slash = linkPath.find_last_of(u"\\/");
        if (slash == vb::StringView::npos || !folderExists(linkPath.substr(0, slash)))
            return std::error_code(ENOENT, std::system_category());
        if (folderExists(linkPath) || fileExists(linkPath)) return std::error_code(EACCES, std::system_category());
        return std::error_code(EIO, std::system_category());
    }
};

}  // namespace

ShellLinkService& systemShellLinks() {
    static PosixShellLinks links;
    return links;
}

}  // namespace platform
