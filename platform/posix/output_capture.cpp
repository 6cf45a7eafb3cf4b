// output_capture.h's system capture on Linux: posix_spawnp with a pipe, polled against the
// time limit; the child is reaped here, so its id stays ours until then.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/output_capture.h"
#include "platform/paths.h"
#include "platform/posix/native_path.h"

extern char** environ;

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Owns one descriptor, cannot be copied, and closes it on destruction or on reset.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// -1 when the child was ended by a signal rather than by exit.
int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Reads what the pipe holds now into `out` (kept up to `max` bytes); false at its end.
bool drain(int fd, std::string& out, size_t max) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            if (out.size() < max) out.append(buffer, std::min(size_t(n), max - out.size()));
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

class PosixOutputCapture : public OutputCapture {
public:
    CaptureResult capture(const CaptureRequest& request) override {
        CaptureResult r;
        int fds[2];
        // Both ends are close-on-exec; the child gets the write end only through the dup2 onto
        // descriptor 1.
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            r.osError = uint32_t(errno);
            return r;
        }
        Fd readEnd(fds[0]), writeEnd(fds[1]);

        std::vector<std::string> args{posix::nativeProgram(request.program)};
        for (const auto& a : request.arguments) args.push_back(vb::toUtf8(a));
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        pid_t pid = 0;
        const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its copy of the write end at once; otherwise the read end would never
        // reach end of file.
        writeEnd.reset();
        if (rc != 0) {
            r.osError = uint32_t(rc);
            // Spawn errors map to a status: ENOENT or ENOTDIR give NotFound, EACCES or EPERM give
            // AccessDenied, and anything else gives Failed.
            r.status = rc == ENOENT || rc == ENOTDIR ? CaptureStatus::NotFound
                       : rc == EACCES || rc == EPERM ? CaptureStatus::AccessDenied
                                                     : CaptureStatus::Failed;
            return r;
        }
        r.processId = uint32_t(pid);
        ::fcntl(readEnd.get(), F_SETFL, O_NONBLOCK);

        // With a timeoutMs of 0, the first pass finds no time left and the child is killed, unless
        // it had already ended.
        const auto deadline = Clock::now() + std::chrono::milliseconds(request.timeoutMs);
        bool open = true;
        int status = 0;
        for (;;) {
            // The child's end first: a grandchild may keep the pipe open after it.
            pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                // Whatever is still in the pipe is read once; output a grandchild writes later is
                // not waited for.
                if (open) drain(readEnd.get(), r.output, request.maxBytes);
                r.status = CaptureStatus::Ended;
                r.exitCode = exitCodeOf(status);
                return r;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) break;
            // Slices of at most 20 ms let the child's end be noticed within about that time, even
            // while the pipe stays silent.
            const int slice = int(std::min<int64_t>(left.count(), 20));
            if (open) {
                pollfd p{readEnd.get(), POLLIN, 0};
                const int ready = ::poll(&p, 1, slice);
                // After end of file, poll would return at once on the closed pipe, so the loop
                // sleeps for the slice instead.
                if (ready > 0) open = drain(readEnd.get(), r.output, request.maxBytes);
            } else {
                ::usleep(useconds_t(slice) * 1000);
            }
        }
        // At the time-out, output already in the pipe is kept before the child is killed.
        if (open) drain(readEnd.get(), r.output, request.maxBytes);
        ::kill(pid, SIGKILL);
        // The blocking wait reaps the killed child so that none is left behind; exitCode stays
        // unset for a time-out.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        r.status = CaptureStatus::TimedOut;
        return r;
    }
};

}  // namespace

OutputCapture& systemOutputCapture() {
    static PosixOutputCapture c;
    return c;
}

}  // namespace platform
