#include <limits.h>
#include <unistd.h>

#include "platform/backend.h"

namespace platform::backend {

vb::String programName() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return u"qmHelper";
    std::string_view path(buf, size_t(n));
    path = path.substr(path.rfind('/') + 1);
    if (auto dot = path.rfind('.'); dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
    return vb::fromUtf8(path);
}

// No desktop to show a box on: every box is answered from the queue or headlessly.
bool dialogsHeadless() { return true; }

std::optional<int32_t> showMessageBox(const vb::String&, int32_t, const vb::String&) {
    return std::nullopt;
}

std::optional<InputBoxResult> showInputBox(const vb::String&, const vb::String&, const vb::String&) {
    return std::nullopt;
}

}  // namespace platform::backend
