#include "platform/processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/processes_backend.h"
#include "platform/paths.h"

namespace platform {

namespace {

std::string readLink(const std::string& path) {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string target(buf, size_t(n));
    // A program whose file was replaced or removed while it runs.
    constexpr std::string_view deleted = " (deleted)";
    if (target.size() > deleted.size() && target.ends_with(deleted))
        target.resize(target.size() - deleted.size());
    return target;
}

// A /proc file; "" when it cannot be read (the process may end while it is read, and the
// read then fails with ESRCH).
std::string readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0) out.clear();
            break;
        }
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return out;
}

// The parent id from /proc/PID/stat: the field after the state, which follows the last
// ")" (the short name in parentheses may itself hold ")" and blanks).
uint32_t parentOf(const std::string& dir) {
    const std::string stat = readFile(dir + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    unsigned long ppid = 0;
    char state = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %lu", &state, &ppid) != 2) return 0;
    return uint32_t(ppid);
}

std::string lastPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

namespace backend {

std::optional<std::vector<ProcessEntry>> systemProcessSnapshot(bool withFullPaths) {
    DIR* proc = ::opendir("/proc");
    if (!proc) return std::nullopt;
    std::vector<ProcessEntry> list;
    while (const dirent* e = ::readdir(proc)) {
        const std::string_view name = e->d_name;
        if (name.empty() || !std::all_of(name.begin(), name.end(),
                                         [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const std::string dir = "/proc/" + std::string(name);
        ProcessEntry entry;
        entry.id = uint32_t(std::stoul(std::string(name)));
        std::string image;
        const std::string exe = readLink(dir + "/exe");
        if (!exe.empty()) {
            image = lastPart(exe);
            if (withFullPaths) entry.fullPath = fromNative(exe);
        } else {
            // Another user's process: its command line is still readable.
            const std::string cmdline = readFile(dir + "/cmdline");
            image = lastPart(cmdline.substr(0, cmdline.find('\0')));
        }
        if (image.empty()) continue;  // a kernel thread, or the process has just ended
        entry.imageName = vb::fromUtf8(image);
        entry.parentId = parentOf(dir);
        list.push_back(std::move(entry));
    }
    ::closedir(proc);
    std::sort(list.begin(), list.end(),
              [](const ProcessEntry& a, const ProcessEntry& b) { return a.id < b.id; });
    return list;
}

}  // namespace backend

uint32_t currentProcessId() { return uint32_t(::getpid()); }

vb::String currentExecutablePath() {
    const std::string exe = readLink("/proc/self/exe");
    return exe.empty() ? vb::String() : fromNative(exe);
}

}  // namespace platform
