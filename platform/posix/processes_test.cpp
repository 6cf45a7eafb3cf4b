// A program whose file name is longer than the kernel's 15-character short name keeps its
// whole image name, and its parent is the process that started it.
#include "platform/processes.h"
#include "platform/paths.h"
#include "platform/testing/test_child.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

extern char** environ;

namespace {

TEST(PosixProcessSnapshot, LongImageNameAndParent) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("qm_proc_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path copy = dir / "chromedriver.exe";
    fs::copy_file("/bin/sleep", copy, fs::copy_options::overwrite_existing);

    const std::string program = copy.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("30"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);

    // Until the child has replaced its copy of this program by the one it was asked to run.
    std::optional<std::vector<platform::ProcessEntry>> snapshot;
    for (int i = 0; i < 100; ++i) {
        snapshot = platform::processSnapshot();
        if (snapshot && fs::exists("/proc/" + std::to_string(pid) + "/exe") &&
            fs::read_symlink("/proc/" + std::to_string(pid) + "/exe") == copy)
            break;
        ::usleep(20000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    fs::remove_all(dir);

    ASSERT_TRUE(snapshot.has_value());
    bool found = false;
    for (const auto& e : *snapshot) {
        if (e.id != uint32_t(pid)) continue;
        found = true;
        EXPECT_EQ(e.imageName, u"chromedriver.exe");
        EXPECT_TRUE(e.fullPath.ends_with(u"\\chromedriver.exe"));
        EXPECT_EQ(e.fullPath.substr(0, 3), u"Z:\\");
        EXPECT_EQ(e.parentId, uint32_t(::getpid()));
    }
    EXPECT_TRUE(found);
}

// The test child's "print" writes a line on its standard output (natively read through a
// pipe; a Windows program's output is read the same way once output capture exists).
TEST(PosixTestChild, PrintsALine) {
    const vb::String program = platform::testChildProgram();
    ASSERT_FALSE(program.empty());
    const std::string native = platform::toNative(program).string();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string env = "QM_TEST_CHILD=print 120.0.6099.109 中文\nexit 0";
    char* envp[] = {env.data(), nullptr};
    char* argv[] = {const_cast<char*>(native.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, native.c_str(), &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(out, "120.0.6099.109 中文\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
