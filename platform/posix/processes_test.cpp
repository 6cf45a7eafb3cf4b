// A program whose file name is longer than the kernel's 15-character short name keeps its
// whole image name, and its parent is the process that started it.
#include "platform/processes.h"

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

}  // namespace
