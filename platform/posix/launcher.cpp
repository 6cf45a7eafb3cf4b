// launcher.h's system launcher on Linux: posix_spawnp for a program, xdg-open for a document
// or folder; quoting stays in launcher.cpp.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/launcher.h"
#include "platform/paths.h"
#include "platform/posix/native_path.h"

extern char** environ;

namespace platform {

namespace {

// Only the fixed path /usr/bin/xdg-open is checked for execute permission; a copy elsewhere on
// PATH is not found, and the launch then gives back an empty result.
bool hasXdgOpen() { return ::access("/usr/bin/xdg-open", X_OK) == 0; }

class PosixLauncher : public Launcher {
public:
    LaunchResult launch(const LaunchRequest& request) override {
        std::vector<std::string> args;
        const std::string program = posix::nativeProgram(request.program);
        struct stat st {};
        const bool exists = ::stat(program.c_str(), &st) == 0;
        // A path that exists and is a directory, or a file without the owner's execute bit, is
        // opened through xdg-open. A path that does not exist as spelled, such as a bare program
        // name, is spawned directly.
        const bool document = exists && (S_ISDIR(st.st_mode) || !(st.st_mode & S_IXUSR));
        if (document) {
            if (!hasXdgOpen()) return {};
            args.push_back("/usr/bin/xdg-open");
        }
        args.push_back(program);
        for (const auto& a : request.arguments) args.push_back(vb::toUtf8(a));
        // The argv entries point into the strings held by `args`, so `args` must stay alive and
        // unchanged until posix_spawnp returns. The list ends with the null that exec needs.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stdin, stdout and stderr all go to /dev/null, and every other inherited
        // descriptor from 3 up is closed, so the child holds none of ours.
        for (int fd = 0; fd < 3; ++fd)
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        pid_t pid = 0;
        const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return {};

        LaunchResult r{true, uint32_t(pid), std::nullopt};
        if (request.wait) {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            // The exit code is -1 when the child was ended by a signal rather than by exit.
            r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        } else {
            // Reaped when it ends, so that no finished child lingers.
            std::thread([pid] {
                int status = 0;
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        }
        return r;
    }
};

}  // namespace

Launcher& systemLauncher() {
    static PosixLauncher l;
    return l;
}

}  // namespace platform
