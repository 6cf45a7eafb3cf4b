// Paths as the programs use them on both systems: Windows text in, files found whatever
// the case of the name.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#endif

#include "platform/env.h"
#include "platform/launcher.h"
#include "platform/testing/test_child.h"

namespace {

namespace fs = std::filesystem;

class Paths : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef _WIN32
        // Drives of our own, so that the test neither needs nor touches the user's.
        savedRoot_ = platform::getEnv(u"QMHELPER_DRIVES");
        char pattern[] = "/tmp/qm-paths-XXXXXX";
        tmp_ = fs::path(::mkdtemp(pattern));
        fs::create_directories(tmp_ / "c");
        platform::setEnv(u"QMHELPER_DRIVES", vb::fromUtf8(tmp_.string()));
#endif
        base_ = platform::envOrEmpty(u"TEMP") + u"\\QmPathsTest";
        fs::remove_all(platform::toNative(base_));
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(platform::toNative(base_), ec);
#ifndef _WIN32
        fs::remove_all(tmp_, ec);
        if (savedRoot_)
            platform::setEnv(u"QMHELPER_DRIVES", *savedRoot_);
        else
            platform::unsetEnv(u"QMHELPER_DRIVES");
#endif
    }

    vb::String base_;
    fs::path tmp_;
    std::optional<vb::String> savedRoot_;
};

TEST_F(Paths, FilesAreFoundIgnoringCase) {
    const vb::String dir = base_ + u"\\Mixed Dir\\Sub";
    fs::create_directories(platform::toNative(dir));
    std::ofstream(platform::toNative(dir + u"\\File.TXT")) << "x";

    EXPECT_TRUE(fs::exists(platform::toNative(base_ + u"\\mixed dir\\SUB\\file.txt")));
    EXPECT_TRUE(fs::exists(platform::toNative(base_ + u"/MIXED DIR/sub/FILE.txt")));
    EXPECT_TRUE(fs::is_directory(platform::toNative(base_ + u"\\Mixed Dir\\Sub\\..\\sub")));
    EXPECT_FALSE(fs::exists(platform::toNative(base_ + u"\\Mixed Dir\\Sub\\other.txt")));
}

TEST_F(Paths, WindowsTextRoundTrips) {
    const vb::String dir = base_ + u"\\Sub Dir";
    fs::create_directories(platform::toNative(dir));
    for (const vb::String& p : {dir, dir + u"\\new.txt", vb::String(u"rel\\a.txt"), vb::String(u"a")}) {
        EXPECT_EQ(platform::fromNative(platform::toNative(p)), p) << vb::toUtf8(p);
    }
    EXPECT_EQ(platform::toNative(u""), fs::path());
}

// The programs' folders have Chinese names ("D:\\Chrome下载").
TEST_F(Paths, ChineseNames) {
    const vb::String dir = base_ + u"\\软件\\下载";
    std::error_code ec;
    fs::create_directories(platform::toNative(dir), ec);
    // Under Wine this needs a real zh_CN.UTF-8 locale (tools/wine-test.sh compiles one):
    // Wine writes Linux file names in the locale's character set.
    ASSERT_FALSE(ec) << ec.message();
    std::ofstream(platform::toNative(dir + u"\\文件.txt")) << "x";
    EXPECT_TRUE(fs::exists(platform::toNative(base_ + u"\\软件\\下载\\文件.TXT")));
    EXPECT_EQ(platform::fromNative(platform::toNative(dir)), dir);
}

TEST_F(Paths, DrivesThatExist) {
    EXPECT_TRUE(platform::driveExists(u'C'));
    EXPECT_TRUE(platform::driveExists(u'c'));
    EXPECT_FALSE(platform::driveExists(u'1'));
    const auto drives = platform::existingDrives();
    EXPECT_NE(std::find(drives.begin(), drives.end(), u'C'), drives.end());
    for (char16_t d : drives) EXPECT_TRUE(d >= u'A' && d <= u'Z');
}

// A drive that appears while the program runs, and goes again: natively a letter folder
// under the drives root; under Wine a link in the prefix's dosdevices (as a USB stick or a
// mapped share would appear); on Windows a DOS device name.
class AddedDrive {
public:
    explicit AddedDrive(char16_t letter, const fs::path& target) : letter_(letter) {
#ifdef _WIN32
        if (const char* prefix = wineprefix()) {
            link_ = std::string(prefix) + "/dosdevices/" + char(letter + 32) + ":";
            // A Unix program: Wine starts it, but its handle cannot be waited on.
            runUnix(u"Z:\\bin\\ln", {u"-s", unixPath(target), vb::fromUtf8(link_)});
        } else {
            const wchar_t name[] = {wchar_t(letter), L':', 0};
            DefineDosDeviceW(0, name, target.wstring().c_str());
        }
#else
        fs::create_directories(platform::drivesRoot() / std::string(1, char(letter + 32)));
        (void)target;
#endif
    }
    void remove() {
#ifdef _WIN32
        if (!link_.empty()) {
            runUnix(u"Z:\\bin\\rm", {u"-f", vb::fromUtf8(link_)});
        } else {
            const wchar_t name[] = {wchar_t(letter_), L':', 0};
            DefineDosDeviceW(DDD_REMOVE_DEFINITION, name, nullptr);
        }
#else
        fs::remove_all(platform::drivesRoot() / std::string(1, char(letter_ + 32)));
#endif
    }
    ~AddedDrive() {
        if (platform::driveExists(letter_)) remove();
    }

private:
#ifdef _WIN32
    static const char* wineprefix() {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")) return nullptr;
        return std::getenv("WINEPREFIX");
    }
    // The Unix path of a Windows path, as Wine maps it.
    static vb::String unixPath(const fs::path& p) {
        using ToUnix = char* (*)(const wchar_t*);
        const auto toUnix = reinterpret_cast<ToUnix>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
        char* name = toUnix ? toUnix(p.wstring().c_str()) : nullptr;
        if (!name) return {};
        vb::String out = vb::fromUtf8(name);
        HeapFree(GetProcessHeap(), 0, name);
        return out;
    }
    static void runUnix(vb::StringView program, const std::vector<vb::String>& arguments) {
        vb::String line = platform::quoteArgument(program);
        for (const auto& a : arguments) line += u" " + platform::quoteArgument(a);
        std::wstring commandLine(line.begin(), line.end());
        const std::wstring application(program.begin(), program.end());
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
    }
    std::string link_;
#endif
    char16_t letter_;
};

TEST_F(Paths, ADriveAddedWhileRunningCountsAtOnce) {
    char16_t letter = 0;
    for (char16_t c = u'Q'; c <= u'Y' && !letter; ++c)
        if (!platform::driveExists(c)) letter = c;
    ASSERT_NE(letter, 0) << "no free letter";
    const vb::String target = base_ + u"\\drive";
    fs::create_directories(platform::toNative(target));
    auto listedNow = [&] {
        const auto drives = platform::existingDrives();
        return std::find(drives.begin(), drives.end(), letter) != drives.end();
    };
    EXPECT_FALSE(listedNow());

    AddedDrive drive(letter, platform::toNative(target));
    // Under Wine the link is made by a Unix program that cannot be waited for.
    ASSERT_TRUE(platform::waitUntil([&] { return platform::driveExists(letter); }, 5000));
    EXPECT_TRUE(listedNow());
    EXPECT_TRUE(platform::driveExists(char16_t(letter + 32)));

    drive.remove();
    ASSERT_TRUE(platform::waitUntil([&] { return !platform::driveExists(letter); }, 5000));
    EXPECT_FALSE(listedNow());
}

}  // namespace
