// The remedy chosen from the check's facts. The library file and the connector are real on
// both targets: the file in C:\.zolv (natively on the scratch drives root, under Wine in the
// shared prefix, hence the fixed-paths lock) and the connector as an uninstall entry of a
// registry fixture (the registry lock).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "assistant/check/remedy.h"
#include "lib/settings/settings.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/registry_fixture.h"
#include "platform/testing/test_folder.h"
#include "runtime/string.h"

namespace qm {
namespace {

using vb::String;

// The remedy and prompt texts as the report shows them, each after its line's number.
const String R1 = u"、解决方案：dll对象异常，疑为未注册！请至Tavrel小助理执行 “注册dll文件” 操作！";
// Like R1, every remedy, prompt and command text here repeats remedy.cpp word for word, so a
// changed wording fails the tables below.
const String R2 = u"、解决方案：dll文件缺失！请至Tavrel小助理执行 “更新dll文件” 操作！";
const String R3 = u"、解决方案：mysql-connector未安装！请至Tavrel小助理执行 “安装mysql-connector” 操作！";
const String R4 = u"、解决方案：chrome浏览器被自动升级！请至Tavrel小助理执行 “安装chrome浏览器” 操作！";
const String R5 = u"、解决方案：chrome浏览器与驱动文件的版本不匹配！请至Tavrel小助理执行 “安装chrome浏览器、设置chrome浏览器启动参数” 操作！";
const String R6 = u"、解决方案：驱动文件与chrome浏览器的版本不匹配！请至Tavrel小助理执行 “更新驱动chromedriver” 操作！";
const String R7 = u"、解决方案：浏览器控制异常，疑为WPS沙箱模式影响！请至WPS “设置 - 工作环境 - 沙箱保护” 取消勾选后重启WPS！";
const String R8 = u"、解决方案：浏览器控制异常，疑为启动参数未设置！请至Tavrel小助理执行 “设置chrome浏览器启动参数” 操作，无效则重启电脑再试！";
// Prompts 0 and 1, inside the assistant's window and outside it.
const String kInside[2] = {u"、请使用小助理相关功能进行操作处理！", u"、是否转到官方网站查看更多？"};
// The prompts outside the window name the assistant qmHelper; selectRemedy writes whichever pair
// it is given.
const String kOutside[2] = {u"、是否转到 “Tavrel小助理（qmHelper）”进行处理？",
                            u"、是否转到 “Tavrel小助理（qmHelper）”，了解更多维护操作？"};

// C1 alone begins with true; the other commands share the false prefix.
const String C1 = u"{true_||_:_,_true} 执行操作:注册dll文件";
const String C2 = u"{false_||_:_,_true} 执行操作:更新dll文件";
const String C3 = u"{false_||_:_,_true} 执行操作:安装chrome浏览器,设置chrome浏览器启动参数";
const String C4 = u"{false_||_:_,_true} 执行操作:更新驱动chromedriver";
const String C5 = u"{false_||_:_,_true} 执行操作:设置chrome浏览器启动参数";

// The same path that selectRemedy tests for the library file.
constexpr char16_t kLibraryFile[] = u"C:\\.zolv\\Veldra.dll";

// Arguments come in RemedyFacts' field order: library object, Chrome and driver versions, browser
// control, host kind and host version.
RemedyFacts facts(bool library, const char16_t* chrome, const char16_t* driver, bool control, const char16_t* kind,
                  const char16_t* version) {
    return RemedyFacts{library, chrome, driver, control, kind, version};
}
// A working library, equal versions and browser control on Excel: with the connector installed,
// only the help hint is written.
const RemedyFacts kHealthy = facts(true, u"120", u"120", true, u"EXCEL", u"2016以上");

// C:\.zolv\Veldra.dll present or missing for a while; what was there before comes back.
class LibraryFile {
public:
    // Records whether C:\.zolv existed and what the file held before any case, so the destructor
    // can restore both.
    LibraryFile()
        : hadFolder_(platform::folderExists(u"C:\\.zolv")), before_(platform::readFile(kLibraryFile)) {}
    // Puts the earlier file back, or deletes the file and, when the folder did not exist at
    // construction, the folder as well.
    ~LibraryFile() {
        if (before_) {
            platform::writeFile(kLibraryFile, *before_);
        } else {
            platform::deleteFile(kLibraryFile);
            if (!hadFolder_) platform::deleteFolder(u"C:\\.zolv");
        }
    }
    void set(bool present) {
        if (present) {
            platform::createFolder(u"C:\\.zolv");
            // selectRemedy only tests that the file exists, so two bytes of content are enough.
            ASSERT_TRUE(platform::writeFile(kLibraryFile, "MZ"));
        } else {
            platform::deleteFile(kLibraryFile);
            // An ASSERT in a void member returns from set() only; the test is still marked as
            // failed.
            ASSERT_FALSE(platform::fileExists(kLibraryFile));
        }
    }

private:
    bool hadFolder_;
    std::optional<std::string> before_;
};

// One row of a table. libraryFile is whether the file exists during the call, inside picks kInside
// over kOutside, n is the counter expected after the call, and link names a setting rather than
// holding a link.
struct Case {
    const char* name;
    RemedyFacts facts;
    int16_t No;
    bool libraryFile, inside;
    String tail;  // what the report gains, the counter being 3 on entry
    int16_t n;
    vb::StringView link;  // the setting whose value is the link; empty for none
    String command;
    bool versionRemedy;
};

class RemedyTable : public ::testing::Test {
protected:
    // QM_CHECK_ROOT points at the test folder for the fixture's lifetime, and an empty Connector
    // subfolder is made in it.
    RemedyTable() {
        platform::setEnv(u"QM_CHECK_ROOT", folder_.path());
        folder_.folder(u"Connector");
    }
    ~RemedyTable() override { platform::unsetEnv(u"QM_CHECK_ROOT"); }

    // Every row starts from the same three-line head with the counter at 3, so the numbers in each
    // tail begin at 3.
    void check(const Case& c) {
        SCOPED_TRACE(testing::Message() << c.name << ", No " << c.No << (c.inside ? ", inside" : ", outside"));
        library_.set(c.libraryFile);
        const String* prompts = c.inside ? kInside : kOutside;
        const String head = u"官方网站 - x\n1、浏览器控制：True\n2、EXCEL版本号：2016以上";
        String report = head;
        int16_t n = 3;
        const Remedy remedy = selectRemedy(report, n, prompts[0], prompts[1], c.facts, c.No);
        // selectRemedy only appends, so the head must come back unchanged before the tail is
        // compared.
        ASSERT_EQ(report.substr(0, head.size()), head);
        EXPECT_EQ(vb::toUtf8(report.substr(head.size())), vb::toUtf8(c.tail));
        EXPECT_EQ(n, c.n);
        // An empty link in the row means no link at all; otherwise the expected value is the
        // setting's current value.
        EXPECT_EQ(remedy.link, c.link.empty() ? String() : settings::setting(c.link));
        EXPECT_EQ(remedy.command, c.command);
        EXPECT_EQ(remedy.versionRemedy, c.versionRemedy);
    }

    // The .reg file is found relative to the working folder and passed on as an absolute path.
    String connectorFixture() {
        return platform::fromNative(std::filesystem::absolute(platform::toNative(u"testdata\\mysql_connector.reg")));
    }

    // Members are destroyed in reverse order, so library_ restores the library file before folder_
    // goes.
    platform::TestFolder folder_;  // natively also the drives root: C:\.zolv and the registry
    LibraryFile library_;
};

TEST_F(RemedyTable, WithTheConnectorInstalled) {
    // The fixture's uninstall entry is what makes connectorInstalled() answer yes, so every row of
    // this test gets past the connector case.
    const platform::RegistryFixture connector = platform::installRegistryFixture(connectorFixture());
    ASSERT_TRUE(connector.installed());
    using namespace settings;
    const RemedyFacts noControl = facts(true, u"120", u"120", false, u"EXCEL", u"2016以上");
    // Traced examples. With kHealthy, only the hint is written, as a blank line and "3、", and n
    // stays 3. For Chrome 120 beside driver 130, "120" < "130" and 130 is neither 109 nor 139, so
    // R6 and C4 follow. With Chrome 120, driver 109 and No 9, R4 takes number 3, its prompt and R7
    // take 4, and the help prompt takes 5. n ends at 5, with the sandbox link and C3.
    const Case cases[] = {
        // The three golden tails.
        {"healthy", kHealthy, 0, false, true, u"\n\n3、是否转到官方网站查看更多？", 3, kHelpArticlesPage, u"", false},
        {"library unusable, its file present", facts(false, u"120", u"120", true, u"EXCEL", u"2016以上"), 0, true, true,
         u"\n3、解决方案：dll对象异常，疑为未注册！请至Tavrel小助理执行 “注册dll文件” 操作！\n4、请使用小助理相关功能进行操作处理！",
         4, kRegisterHelpLink, u"{true_||_:_,_true} 执行操作:注册dll文件", false},
        {"no browser control on WPS 21541", facts(true, u"120", u"120", false, u"WPS", u"21541"), 0, false, false,
         u"\n3、解决方案：浏览器控制异常，疑为WPS沙箱模式影响！请至WPS “设置 - 工作环境 - 沙箱保护” 取消勾选后重启WPS！"
         u"\n\n4、是否转到 “Tavrel小助理（qmHelper）”，了解更多维护操作？",
         4, kWpsSandboxHelpLink, u"", false},

        {"healthy", kHealthy, 0, true, false, u"\n\n3" + kOutside[1], 3, kHelpArticlesPage, u"", false},
        {"library unusable, its file missing", facts(false, u"120", u"120", true, u"EXCEL", u"2016以上"), 0, false, false,
         u"\n3" + R2 + u"\n4" + kOutside[0], 4, kLibraryDownloadLink, C2, false},
        {"library unusable, its file missing", facts(false, u"120", u"120", true, u"EXCEL", u"2016以上"), 0, false, true,
         u"\n3" + R2 + u"\n4" + kInside[0], 4, kLibraryDownloadLink, C2, false},
        {"the library forced unregistered", kHealthy, 3, false, true, u"\n3" + R1 + u"\n4" + kInside[0], 4,
         kRegisterHelpLink, C1, false},
        {"the library forced missing", kHealthy, 4, true, false, u"\n3" + R2 + u"\n4" + kOutside[0], 4,
         kLibraryDownloadLink, C2, false},
        {"no browser control on Excel", noControl, 0, false, true, u"\n3" + R8, 4, kHelpArticlesPage, C5, false},
        {"no browser control on WPS 15374", facts(true, u"120", u"120", false, u"WPS", u"15374"), 0, false, true,
         u"\n3" + R8, 4, kHelpArticlesPage, C5, false},
        {"no browser control, host unknown", facts(true, u"120", u"120", false, u"无法判断", u"无法判断"), 0, false, true,
         u"\n3" + R8, 4, kHelpArticlesPage, C5, false},
        {"no browser control, no host kind", facts(true, u"120", u"120", false, u"", u""), 0, false, false,
         u"\n3" + R8, 4, kHelpArticlesPage, C5, false},
        {"no browser control, a host kind in other letters", facts(true, u"120", u"120", false, u"wps", u"21541"), 0,
         false, false, u"\n3" + R8, 4, kHelpArticlesPage, C5, false},
        {"Chrome upgraded, forced", kHealthy, 6, false, true, u"\n3" + R4 + u"\n4" + kInside[0], 4, u"", C3, true},
        {"Chrome too old for the driver, forced", kHealthy, 7, false, false, u"\n3" + R5 + u"\n4" + kOutside[0], 4, u"",
         C3, true},
        {"driver too old for Chrome, forced", facts(true, u"109", u"109", true, u"EXCEL", u""), 8, false, true,
         u"\n3" + R6 + u"\n4" + kInside[0], 4, u"", C4, true},
        {"the sandbox remedy forced on Excel", kHealthy, 9, false, true, u"\n3" + R7 + u"\n\n4" + kInside[1], 4,
         kWpsSandboxHelpLink, u"", false},
        {"a browser-control remedy forced on Excel", kHealthy, 10, false, false, u"\n3" + R8, 4, kHelpArticlesPage, C5,
         false},
        {"a browser-control remedy forced on WPS 21541", facts(true, u"120", u"120", true, u"WPS", u"21541"), 10, false,
         true, u"\n3" + R7 + u"\n\n4" + kInside[1], 4, kWpsSandboxHelpLink, u"", false},
        {"the hint forced without browser control", noControl, 18, false, true, u"\n\n3" + kInside[1], 3,
         kHelpArticlesPage, u"", false},
        {"a code outside the table", noControl, 5, false, true, u"\n3" + R8, 4, kHelpArticlesPage, C5, false},
        {"a code outside the table", kHealthy, 5, false, false, u"\n\n3" + kOutside[1], 3, kHelpArticlesPage, u"",
         false},
        // The versions compared as texts: "99" is greater than "139".
        {"Chrome newer than the driver", facts(true, u"120", u"109", true, u"EXCEL", u""), 0, false, true,
         u"\n3" + R4 + u"\n4" + kInside[0], 4, u"", C3, true},
        {"Chrome 99 beside driver 139", facts(true, u"99", u"139", true, u"EXCEL", u""), 0, false, true,
         u"\n3" + R4 + u"\n4" + kInside[0], 4, u"", C3, true},
        {"Chrome older than driver 139", facts(true, u"120", u"139", true, u"EXCEL", u""), 0, false, true,
         u"\n3" + R5 + u"\n4" + kInside[0], 4, u"", C3, true},
        {"Chrome older than driver 130", facts(true, u"120", u"130", true, u"EXCEL", u""), 0, false, true,
         u"\n3" + R6 + u"\n4" + kInside[0], 4, u"", C4, true},
        {"a version remedy ends the choice without browser control", facts(true, u"120", u"109", false, u"WPS", u"21541"),
         0, false, true, u"\n3" + R4 + u"\n4" + kInside[0], 4, u"", C3, true},
        // Codes 9, 10 and 18 pass the version remedy; the later link wins, the command stays.
        {"a version remedy and the sandbox remedy", facts(true, u"120", u"109", true, u"EXCEL", u""), 9, false, true,
         u"\n3" + R4 + u"\n4" + kInside[0] + u"\n4" + R7 + u"\n\n5" + kInside[1], 5, kWpsSandboxHelpLink, C3, true},
        {"a version remedy and the hint", facts(true, u"120", u"109", true, u"EXCEL", u""), 18, false, false,
         u"\n3" + R4 + u"\n4" + kOutside[0] + u"\n\n4" + kOutside[1], 4, kHelpArticlesPage, C3, true},
    };
    // check() sets the library file for each row first, so no row depends on the file left by the
    // row before it.
    for (const Case& c : cases) check(c);
}

// Without the registry fixture the inventory has no connector entry. Every row that the library
// case does not stop ends at R3, with the counter at 4 and no link or command.
TEST_F(RemedyTable, WithoutTheConnector) {
    // The connector's installer beside it does not count: only the inventory does.
    folder_.file(u"Connector\\mysql-connector-odbc-8.0.33-winx64.msi", "x");
    // Codes 6 and 9 would force version and browser-control remedies, but they are never reached
    // past the connector case. The library case still comes first: it registers when the file is
    // present and downloads under No 4.
    const Case cases[] = {
        {"connector missing", kHealthy, 0, true, true, u"\n3" + R3, 4, u"", u"", false},
        {"connector missing, the test code not reached", kHealthy, 6, false, false, u"\n3" + R3, 4, u"", u"", false},
        {"connector missing, the test code not reached", kHealthy, 9, false, true, u"\n3" + R3, 4, u"", u"", false},
        {"connector missing and the library unusable", facts(false, u"120", u"120", false, u"WPS", u"21541"), 0, true,
         true, u"\n3" + R1 + u"\n4" + kInside[0], 4, settings::kRegisterHelpLink, C1, false},
        {"connector missing and the library forced missing", kHealthy, 4, true, false, u"\n3" + R2 + u"\n4" + kOutside[0],
         4, settings::kLibraryDownloadLink, C2, false},
    };
    // Each row again sets the library file itself through check().
    for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace qm
