// The browser paths of the hand-off file, with a program named as the browser running:
// a copy of /bin/sleep, started here and ended by its id.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "lib/files/my_class_files.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/test_folder.h"

extern char** environ;

namespace qm {
namespace {

namespace fs = std::filesystem;

TEST(BrowserPath, FromTheRunningProcessOrNothing) {
    platform::TestFolder folder;  // drive C: of its own, so the hand-off file is the test's
    MyClassFiles& mc = myClassFiles();
    // Opera (code 2) does not run: operation 3 writes nothing, and reading gives "".
    vb::String path;
    EXPECT_EQ(mc.ini_读写浏览器安装路径(3, 2, path), vb::Variant());
    EXPECT_EQ(path, u"");
    EXPECT_FALSE(platform::fileExists(u"C:\\.zolv\\zolv.ini"));
    // Operation 2 writes even an empty path.
    mc.ini_读写浏览器安装路径(2, 2, path);
    EXPECT_EQ(mc.ini_读写浏览器安装路径(1, 2, u"x"), vb::Variant(""));
    EXPECT_NE(platform::readFile(u"C:\\.zolv\\zolv.ini").value_or("").find("opera="), std::string::npos);

    // A running firefox.exe (code 4): its path is written, and handed back.
    const fs::path dir = fs::temp_directory_path() / ("qm_browser_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path program = dir / "firefox.exe";
    fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing);
    const std::string p = program.string();
    char* argv[] = {const_cast<char*>(p.c_str()), const_cast<char*>("60"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, p.c_str(), nullptr, nullptr, argv, environ), 0);
    vb::String found;
    for (int i = 0; i < 50 && found.empty(); ++i) {
        ::usleep(20000);
        found.clear();
        mc.ini_读写浏览器安装路径(3, 4, found);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    fs::remove_all(dir);
    EXPECT_EQ(found, platform::fromNative(program));
    EXPECT_EQ(mc.ini_读写浏览器安装路径(1, 4, u"unused"), vb::Variant(found));
    // Codes without a key do nothing.
    vb::String other = u"C:\\x.exe";
    EXPECT_EQ(mc.ini_读写浏览器安装路径(2, 6, other), vb::Variant());
    EXPECT_EQ(mc.ini_读写浏览器安装路径(1, 6, other), vb::Variant());
}

}  // namespace
}  // namespace qm
