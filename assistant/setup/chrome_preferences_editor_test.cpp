// The two editors of the browser's Preferences on a used-looking profile (paths, quotes,
// \u escapes, nulls, long numbers, Chinese), and the download folder's lookup. Every file an
// editor writes goes next to the test reports, where preferences_modes_check.py (run by
// ctest after this program) holds it to Python's strict JSON reader: the mode's members as
// the mode says, everything else equal, in order, by type.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "assistant/setup/my_class_setup.h"
#include "assistant/setup/my_html_setup.h"
#include "assistant/setup/my_post_get.h"
#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/path_world.h"
#include "lib/net/testing/http_fixture.h"
#include "lib/settings/settings.h"
#include "lib/settings/testing/settings_testing.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"

namespace qm {
namespace {

using vb::String;
using vb::Variant;

constexpr char16_t kFolder[] = u"D:\\Chrome下载";
constexpr char16_t kMode1Value[] = u"E:\\下载 \"新\"\\$1";
constexpr char kBom[] = "\xEF\xBB\xBF";

std::string fixture() {
    return platform::readFile(qm::testing::testdataPath(u"Preferences")).value_or(std::string());
}

// (The fixture ends without a line break, as the browser writes the file: a reader of text
// files drops one final line break.)

// The file's content without the UTF-8 mark the writer puts first.
std::string content(const String& file) {
    std::string bytes = platform::readFile(file).value_or(std::string("<missing>"));
    if (bytes.rfind(kBom, 0) == 0) bytes.erase(0, 3);
    return bytes;
}

class PreferencesEditors : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.ready());
        ASSERT_FALSE(fixture().empty());
        profile = world.appData() + u"Local\\Google\\Chrome\\User Data\\Default\\";
        file = profile + u"Preferences";
        processes.add({.id = 31, .imageName = u"chrome.exe", .fullPath = u"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe"});
        processes.add({.id = 32, .imageName = u"excel.exe", .fullPath = u"C:\\Office\\excel.exe"});
    }
    // Whether the browser (id 31) was ended since the count of endings was `since`.
    bool chromeEnded(size_t since = 0) const {
        const auto endings = processes.endings();
        for (size_t i = since; i < endings.size(); ++i)
            if (endings[i].id == 31) return true;
        return false;
    }
    // Keeps the file for the Python check, named by editor and mode.
    static void keep(const std::string& name, const std::string& bytes) {
        const char* report = std::getenv("GTEST_OUTPUT");
        if (!report || std::string(report).rfind("xml:", 0) != 0) return;
        const std::filesystem::path folder = std::filesystem::path(std::string(report + 4)) / "preferences-modes";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (name + ".json"), std::ios::binary | std::ios::trunc) << bytes;
    }

    qm::testing::PathWorld world;
    platform::ProcessWorld processes;
    platform::ScopedProcessService scopedProcesses{processes};
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scopedClock{clock};
    String profile, file;
};

TEST_F(PreferencesEditors, EveryModeOfBothEditorsOnAUsedProfile) {
    struct Case {
        bool html;
        int16_t mode;
    };
    std::vector<Case> cases;
    for (int16_t m : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11}) cases.push_back({true, m});
    for (int16_t m : {1, 3, 4, 5, 6, 7, 8, 9, 10}) cases.push_back({false, m});
    for (const Case& c : cases) {
        const std::string name = std::string(c.html ? "html-" : "class-") + std::to_string(c.mode);
        SCOPED_TRACE(name);
        world.file(file, fixture());
        processes.add({.id = 31, .imageName = u"chrome.exe", .fullPath = u"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe"});
        const size_t endingsBefore = processes.endings().size();
        const String value = c.mode == 1 ? kMode1Value : kFolder;
        const String names = c.mode == 1 ? u"default_directory,no_such_key" : u"default_directory";
        const Variant r = c.html ? myHTMLSetup().set_chrome配置文件修改(names, value, c.mode)
                                 : myClassSetup().set_chrome配置文件修改(names, value, c.mode);
        EXPECT_TRUE(chromeEnded(endingsBefore)) << "the browser is ended before its file is replaced";
        const std::string written = content(file);
        keep(name, written);
        if (c.mode == 8) {
            EXPECT_TRUE(vb::toUtf8(vb::TextOf(r)) == fixture());
        } else if (c.mode == 9) {
            EXPECT_TRUE(r.objectPtr() && r.objectPtr() == PreferencesDict.objectPtr());
        } else {
            EXPECT_TRUE(r.isEmpty());
        }
        if (c.mode == 8 || c.mode == 9 || c.mode == 11) {
            EXPECT_TRUE(written == fixture()) << "content kept byte for byte";
        }
        if (c.mode == 5 || c.mode == 7) {
            // Stored as one JSON escape per backslash, so it reads back as it was given.
            EXPECT_NE(written.find(R"("default_directory":"D:\\Chrome下载")"), std::string::npos);
            processes.add({.id = 33, .imageName = u"chrome.exe", .fullPath = u""});
            EXPECT_EQ(vb::TextOf(myHTMLSetup().set_chrome配置文件修改(u"default_directory", u"D:\\Chrome下载", 2)), kFolder);
            EXPECT_EQ(processes.processes().back().id, 33u) << "reading leaves the browser running";
        }
    }
    // The older editor pauses after each setting step; mode 7 has four of them.
    const uint64_t before = clock.elapsedMs();
    world.file(file, fixture());
    myClassSetup().set_chrome配置文件修改(u"default_directory", kFolder, 7);
    EXPECT_EQ(clock.elapsedMs() - before, 200u + 4 * 100u);
}

// A file the browser would not take back is never made worse: what cannot be parsed or
// edited is written back as it was.
TEST_F(PreferencesEditors, UnusableContentIsKept) {
    const std::string cases[] = {
        "not json",
        "{\"download\":{\"default_directory\":\"D:\\\\x\"",  // truncated
        "[1,2,3]",
        std::string(1500, '[') + std::string(1500, ']'),  // deeper than the reader goes
        "{\"download\":\"a text, not an object\",\"plugins\":7,\"profile\":[1]}",
    };
    for (const std::string& text : cases) {
        for (int16_t mode : {3, 5, 6, 7, 10}) {
            SCOPED_TRACE(text.substr(0, 40) + " mode " + std::to_string(mode));
            world.file(file, text);
            myHTMLSetup().set_chrome配置文件修改(u"default_directory", kFolder, mode);
            const std::string after = content(file);
            if (text[0] != '{' || text.back() != '}') {
                EXPECT_EQ(after, text);
            } else {
                // An object whose members are of other kinds: those members stay as they were.
                EXPECT_NE(after.find("\"profile\":[1]"), std::string::npos) << after;
            }
        }
    }
    // Missing and empty files: logged, nothing ended, nothing made.
    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "empty" : "missing");
        platform::ProcessWorld quiet;
        quiet.add({.id = 41, .imageName = u"chrome.exe", .fullPath = u""});
        platform::ScopedProcessService scoped(quiet);
        qm::testing::PathWorld::remove(file);
        if (present) world.file(file, "");
        EXPECT_TRUE(myHTMLSetup().set_chrome配置文件修改(u"default_directory", kFolder, 7).isEmpty());
        EXPECT_TRUE(quiet.endings().empty());
        EXPECT_EQ(platform::fileExists(file), present);
        if (present) {
            EXPECT_EQ(content(file), "");
        }
    }
}

// Folders with quotes, "%", "$", Chinese or 260 characters are written as JSON texts and
// read back as they were given, by both editors.
TEST_F(PreferencesEditors, FoldersRoundTrip) {
    const String folders[] = {
        u"D:\\Chrome下载",
        u"E:\\报关 \"资料\"\\%TEMP%\\$1\\",
        u"C:\\" + String(257, u'长'),
        u"\\\\server\\share\\下载",
    };
    for (const String& folder : folders) {
        for (bool html : {true, false}) {
            SCOPED_TRACE(vb::toUtf8(folder.substr(0, 30)) + (html ? " html" : " class"));
            world.file(file, fixture());
            if (html)
                myHTMLSetup().set_chrome配置文件修改(u"default_directory", folder, 5);
            else
                myClassSetup().set_chrome配置文件修改(u"default_directory", folder, 5);
            EXPECT_EQ(vb::TextOf(myHTMLSetup().set_chrome配置文件修改(u"default_directory", u"", 2)), folder);
            EXPECT_EQ(vb::TextOf(kj::GetChromeDownloadFolder(u"", 1)), folder);
        }
    }
}

TEST_F(PreferencesEditors, ModeOneChangesOnlyTextValuesOfTheKey) {
    world.file(file, R"({"a":{"default_directory":"x\"y\\"},"default_directory":null,"b":"\"default_directory\":\"z\"",)"
                     R"("default_directory_2":"keep","c":["default_directory","v"]})");
    myHTMLSetup().set_chrome配置文件修改(u"default_directory", u"F:\\新 $&", 1);
    EXPECT_EQ(content(file),
              R"({"a":{"default_directory":"F:\\新 $&"},"default_directory":null,"b":"\"default_directory\":\"z\"",)"
              R"("default_directory_2":"keep","c":["default_directory","v"]})");
}

TEST_F(PreferencesEditors, TheTemplateReplacesAMarkedProfile) {
    net::testing::HttpFixture http;
    if (!http.available()) GTEST_SKIP() << "no local web server (QM_HTTP_FIXTURE)";
    const String endpoint = u"obs." + net::testing::HttpFixture::uniqueDomain();
    settings::testing::ScopedSetting host{settings::kStorageEndpointHost, endpoint};
    const std::string templ = R"({"download":{"default_directory":"D:\\Chrome下载"},"from":"template"})";
    http.putObject(u"tavrel." + endpoint, u"Preferences", templ);
    http.putObject(u"tavrel." + endpoint, u"program/other.exe", "other");
    // The bucket is listed afresh, as in a new process; and forgotten after.
    myPostGet().resetForTests();
    struct Forget {
        ~Forget() { myPostGet().resetForTests(); }
    } forget;

    const std::string marked = R"({"browser":{"Last_Version":133},"x":1})";
    world.file(file, marked);
    myHTMLSetup().set_chrome配置文件修改(u"default_directory", kFolder, 11);
    EXPECT_EQ(platform::readFile(file).value_or(""), templ);
    EXPECT_FALSE(platform::fileExists(profile + u"other.exe")) << "only the template is fetched";
    EXPECT_TRUE(chromeEnded());

    // Without the marker the profile stays, whatever the bucket holds.
    for (const std::string other : {R"({"browser":{"last_version":1330}})", R"({"last_version":"133"})"}) {
        world.file(file, other);
        myHTMLSetup().set_chrome配置文件修改(u"default_directory", kFolder, 11);
        EXPECT_EQ(platform::readFile(file).value_or(""), other);
    }
}

TEST_F(PreferencesEditors, DownloadFolderFromTheProfileOrThePicker) {
    platform::resetDialogs();
    platform::setScriptedDialogs(true);
    world.file(file, fixture());
    EXPECT_EQ(kj::GetChromeDownloadFolder(u"\\", 1), u"C:\\Users\\张三\\Downloads\\");
    world.file(file, R"({"download":{"default_directory":"E:\\下载\\"}})");
    EXPECT_EQ(kj::GetChromeDownloadFolder(u"\\", 2), u"E:\\下载\\") << "one backslash between the two";
    EXPECT_TRUE(platform::shownDialogs().empty());

    qm::testing::PathWorld::remove(file);
    platform::queueInputBoxCancel();
    EXPECT_EQ(kj::GetChromeDownloadFolder(u"\\", 1), u"\\");
    platform::queueInputBoxAnswer(u"E:\\选的");
    EXPECT_EQ(kj::GetChromeDownloadFolder(u"\\", 2), u"E:\\选的\\");
    const auto shown = platform::shownDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, u"特别提示：\r\n    未获取到chrome浏览器的下载路径！\r\n    请人工选择将要使用浏览器的实际下载路径！");
    EXPECT_EQ(shown[1].title, u"特别提示：\r\n    未使用chrome浏览器下载文件！\r\n    请人工选择已下载文件在电脑中的实际位置！");
    EXPECT_EQ(shown[0].kind, platform::ShownDialog::Kind::FolderPicker);
    platform::resetDialogs();
}

}  // namespace
}  // namespace qm
