// Real processes: copies of /bin/sleep named as the programs the system looks for, started
// by the fixture and ended by their ids.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "lib/environment/my_class_environment.h"
#include "platform/processes.h"

// Starts real processes that are copies of /bin/sleep, renamed to the image names the environment
// routines look for, and checks what those routines report while the processes run and after they
// end. SetUp starts the processes and records their ids in pids_. The test itself may end them and
// clear pids_. TearDown kills and reaps whatever ids remain, then deletes the folder.
extern char** environ;

namespace {

namespace fs = std::filesystem;

class RealProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        // The test program's own pid in the folder name keeps two runs at once from sharing
        // copies.
        dir_ = fs::temp_directory_path() / ("qm_env_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        for (const char* name : {"chromedriver.exe", "wps.exe"}) start(name);
    }
    void TearDown() override {
        // Each kill is followed by waitpid, so every child is reaped rather than left as a zombie.
        for (pid_t pid : pids_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        fs::remove_all(dir_);
    }

    void start(const std::string& name) {
        const fs::path copy = dir_ / name;
        fs::copy_file("/bin/sleep", copy, fs::copy_options::overwrite_existing);
        const std::string program = copy.string();
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("60"), nullptr};
        pid_t pid = 0;
        // An ASSERT failure here returns only from start, not from SetUp, so the other name is
        // still started.
        ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        pids_.push_back(pid);
        // Until the child runs the copy rather than a copy of this program.
        const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
        // The wait is bounded at 200 tries of 10 ms, about two seconds. If the link never matches,
        // the test proceeds anyway.
        for (int i = 0; i < 200; ++i) {
            std::error_code ec;
            if (fs::read_symlink(exe, ec) == copy) break;
            ::usleep(10000);
        }
    }

    fs::path dir_;
    std::vector<pid_t> pids_;
    qm::MyClassEnvironment& env = qm::myClassEnvironment();
};

TEST_F(RealProcesses, CodeNameCaseListAndCommaList) {
    vb::String name;
    EXPECT_TRUE(env.判断进程是否存在(name, qm::kProcessChromeDriver, 1, 0));
    EXPECT_EQ(name, u"chromedriver.exe");
    vb::String upper = u"WPS.EXE";
    EXPECT_TRUE(env.判断进程是否存在(upper, 0, 1, 0));
    vb::String list = u"iexplore.exe,chromedriver.exe";
    EXPECT_EQ(env.ProcessInfo(list, 1, 1, 0), vb::Variant(true));

    vb::String part = u"driver";
    const vb::Variant found = env.ProcessInfo(part, 2, 1, 0);
    ASSERT_TRUE(found.isArray());
    bool seen = false;
    for (int32_t i = 0; i <= found.array().ubound(); ++i)
        seen = seen || found.array().get(i) == vb::Variant(u"chromedriver.exe");
    EXPECT_TRUE(seen);

    // Ended: no longer found.
    for (pid_t pid : pids_) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    // Cleared so TearDown does not signal ids that are already reaped and could be reused.
    pids_.clear();
    vb::String again = u"chromedriver.exe";
    EXPECT_FALSE(env.判断进程是否存在(again, 0, 1, 0));
}

}  // namespace
