// processes_backend.h on Linux: /proc for the listing, a pidfd signal for the end; the fakes
// and the installed service stay in processes.cpp.
#include "platform/processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/launcher.h"
#include "platform/paths.h"
#include "platform/processes_backend.h"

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

// The NUL-separated arguments of /proc/PID/cmdline as one Windows command line.
std::optional<vb::String> commandLineOf(const std::string& cmdline) {
    if (cmdline.empty()) return std::nullopt;
    vb::String line;
    size_t start = 0;
    while (start < cmdline.size()) {
        size_t end = cmdline.find('\0', start);
        if (end == std::string::npos) end = cmdline.size();
        if (!line.empty()) line += u' ';
        line += quoteArgument(vb::fromUtf8(std::string_view(cmdline).substr(start, end - start)));
        start = end + 1;
    }
    return line;
}

// One process of /proc (`name` its id in digits); nullopt for a kernel thread, a zombie or
// a process that has ended.
std::optional<ProcessEntry> readProcess(const std::string& name, SnapshotFields fields) {
    const std::string dir = "/proc/" + name;
    ProcessEntry entry;
    entry.id = uint32_t(std::stoul(name));
    std::string image;
    std::string cmdline;
    bool cmdlineRead = false;
    const std::string exe = readLink(dir + "/exe");
    if (!exe.empty()) {
        image = lastPart(exe);
        if (fields.fullPaths) entry.fullPath = fromNative(exe);
    } else {
        // Another user's process: its command line is still readable.
        cmdline = readFile(dir + "/cmdline");
        cmdlineRead = true;
        image = lastPart(cmdline.substr(0, cmdline.find('\0')));
    }
    if (image.empty()) return std::nullopt;  // a kernel thread, or the process has just ended
    entry.imageName = vb::fromUtf8(image);
    entry.parentId = parentOf(dir);
    if (fields.commandLines) entry.commandLine = commandLineOf(cmdlineRead ? cmdline : readFile(dir + "/cmdline"));
    return entry;
}

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool listed(uint32_t id) { return readProcess(std::to_string(id), {false, false}).has_value(); }

}  // namespace

namespace backend {

std::optional<std::vector<ProcessEntry>> systemProcessSnapshot(SnapshotFields fields) {
    DIR* proc = ::opendir("/proc");
    if (!proc) return std::nullopt;
    std::vector<ProcessEntry> list;
    while (const dirent* e = ::readdir(proc)) {
        if (!allDigits(e->d_name)) continue;
        if (auto entry = readProcess(e->d_name, fields)) list.push_back(std::move(*entry));
    }
    ::closedir(proc);
    std::sort(list.begin(), list.end(),
              [](const ProcessEntry& a, const ProcessEntry& b) { return a.id < b.id; });
    return list;
}

EndResult systemEndProcess(uint32_t id, vb::StringView imageName) {
    if (id == 0 || id > uint32_t(INT_MAX)) return {EndStatus::NotRunning, 0};
    // The pidfd holds the process: should it end and its id be taken by another program
    // between the name check and the signal, the signal goes nowhere rather than there.
    int pidfd = int(::syscall(SYS_pidfd_open, pid_t(id), 0));
    if (pidfd < 0 && errno == ESRCH) return {EndStatus::NotRunning, 0};
    auto closeFd = [&] {
        if (pidfd >= 0) ::close(pidfd);
    };

    const auto entry = readProcess(std::to_string(id), {false, false});
    if (!entry) {
        closeFd();
        return {EndStatus::NotRunning, 0};
    }
    if (!vb::equalsIgnoreCase(entry->imageName, imageName)) {
        closeFd();
        return {EndStatus::OtherImage, 0};
    }
    const long rc = pidfd >= 0 ? ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0)
                               : ::kill(pid_t(id), SIGKILL);
    if (rc != 0) {
        const int err = errno;
        closeFd();
        if (err == ESRCH) return {EndStatus::NotRunning, 0};
        return {err == EPERM ? EndStatus::AccessDenied : EndStatus::Failed, uint32_t(err)};
    }
    // Gone once the listing drops it: a zombie is not listed, and the pidfd turns readable
    // when the process has ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    bool gone = false;
    while (!gone) {
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            const int waitMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       deadline - std::chrono::steady_clock::now())
                                       .count());
            gone = ::poll(&p, 1, std::max(waitMs, 0)) > 0 || !listed(id);
        } else {
            gone = !listed(id);
            if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            gone = gone || !listed(id);
            break;
        }
    }
    closeFd();
    return {gone ? EndStatus::Ended : EndStatus::StillRunning, 0};
}

void systemEndOwnProcess(int32_t exitCode) { ::_exit(exitCode); }

}  // namespace backend

uint32_t currentProcessId() { return uint32_t(::getpid()); }

vb::String currentExecutablePath() {
    const std::string exe = readLink("/proc/self/exe");
    return exe.empty() ? vb::String() : fromNative(exe);
}

vb::String ownCommandLine() { return commandLineOf(readFile("/proc/self/cmdline")).value_or(vb::String()); }

}  // namespace platform
