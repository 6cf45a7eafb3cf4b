// The hand-off of FTP transfers to the maker's FTP program: the order it finds in the INI
// file, the password's short stay there, what is refused, and the bundles' folders and wait.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "assistant/setup/ftp_hand_off.h"
#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"
#include "lib/environment/testing/path_world.h"
#include "lib/settings/settings.h"
#include "lib/settings/testing/settings_testing.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/profile.h"
#include "platform/testing/test_child.h"
#include "runtime/array.h"
#include "runtime/codepage.h"

namespace qm {
namespace {

using testing::FakeHost;
using vb::String;
using vb::Variant;

// The INI path the code under test writes its order to; ini() reads it back.
constexpr char16_t kIni[] = u"C:\\.zolv\\zolv.ini";
// The seven keys in the order the code writes them; keysInOrder must equal this exactly, so a
// missing, extra or reordered key fails.
const std::vector<String> kOrderKeys = {u"server",    u"user",       u"passwd",     u"port",
                                        u"localpath", u"remotepath", u"ftp调用模块"};

// Reads from section ftp操作 with "<missing>" as default, which tells an absent key from an empty
// one: "<missing>" means nothing was written, "" means a value was blanked.
String ini(vb::StringView key) { return platform::readProfileString(u"ftp操作", key, u"<missing>", kIni); }

// The keys of section "ftp操作" of an INI text, in the order the file holds them.
std::vector<String> keysInOrder(const String& text) {
    std::vector<String> keys;
    bool inSection = false;
    size_t at = 0;
    // Splits at "\n"; a last line without one ends at the text's end, and a trailing "\r" is
    // dropped so CRLF text gives the same keys.
    while (at < text.size()) {
        size_t end = text.find(u'\n', at);
        if (end == String::npos) end = text.size();
        String line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        // Any header switches the state: only the exact header [ftp操作] turns collecting on, and
        // the next header turns it off.
        if (line.starts_with(u"[")) {
            inSection = line == u"[ftp操作]";
        } else if (inSection && line.find(u'=') != String::npos) {
            // The key is everything before the first "=", so a value holding "=" does not change
            // it.
            keys.push_back(line.substr(0, line.find(u'=')));
        }
    }
    return keys;
}

// The FTP program as a double: its start is recorded, and what it would do (read the
// order, bring files) is the test's.
class FtpProgram : public platform::RecordingLauncher {
public:
    platform::LaunchResult launch(const platform::LaunchRequest& request) override {
        // onRun runs before the base records and answers, at the moment the program would start,
        // so it sees the INI while the password is still in it and can put the files a program
        // would bring.
        if (onRun) onRun();
        return RecordingLauncher::launch(request);
    }
    std::function<void()> onRun;
};

class FtpHandOff : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.ready());
        xlApp = Variant();
        // The fake Excel host is registered as running; its ThisWorkbook in D:\books is where an
        // empty LocalPath leads in the download bundle test.
        hosts.running(u"Excel.Application", host);
        world.folder(u"D:\\books");
        auto self = host->addWorkbook(u"启动.xlsm", u"D:\\books");
        host->thisWorkbook = Variant(vb::ObjectRef(self));
        // Made by the test so that it is removed at its end; the code writes into it.
        world.file(kIni, "");
    }
    void TearDown() override { xlApp = Variant(); }

    testing::PathWorld world;
    testing::HostRegistration hosts;
    testing::FakeHostRef host = FakeHost::excel();
    platform::FakeWaitClock clock;
    // The scope installs the fake clock, so the bundle's 10 s wait passes in fake time.
    platform::ScopedWaitClock clockScope{clock};
    AssistantFtp ftp;
};

// The real program road: the test child under the FTP program's name copies the INI file
// while it runs, so the snapshot is what a program reading its order finds.
TEST_F(FtpHandOff, TheProgramFindsTheWholeOrderAndThePasswordGoesAfterwards) {
    // A test child under the program's name, whose script copies the INI aside and exits, so the
    // snapshot is the file as it stood during the run.
    const String program = platform::copyTestChild(u"D:\\books", u"Gosmark.exe",
                                                   u"copy C:\\.zolv\\zolv.ini D:\\books\\snapshot.ini\nexit 0");
    ASSERT_FALSE(program.empty());
    String local = u"D:\\books\\in", remote = u"/customs";
    const Variant names(vb::Array::strings({u"a.xlsx", u"报关单.xlsx", u"Veldra.dll"}));
    // Chinese conversion and the library rename are both on; a handed-off order answers Empty, not
    // False.
    EXPECT_TRUE(ftp.ftp_文件上传下载(local, names, remote, 1, true, u"127.0.0.1", u"u", u"s3cret", 2121, true).isEmpty());
    EXPECT_EQ(local, u"D:\\books\\in\\");
    EXPECT_EQ(remote, u"/customs/");

    const std::optional<std::string> bytes = platform::readFile(u"D:\\books\\snapshot.ini");
    ASSERT_TRUE(bytes) << "the program ran and copied the file";
    // The snapshot is read as ANSI-code-page text before searching for its lines.
    const String snapshot = vb::codepage::decode(*bytes, vb::codepage::kAnsiCodePage);
    EXPECT_EQ(keysInOrder(snapshot), kOrderKeys);
    // base64.b64encode("报关单".encode("gbk")) in Python.
    for (const char16_t* line : {u"server=127.0.0.1", u"user=u", u"passwd=s3cret", u"port=2121",
                                 u"localpath=D:\\books\\in\\a.xlsx,D:\\books\\in\\报关单.xlsx,D:\\books\\in\\新版本Veldra.dll",
                                 u"remotepath=/customs/a.xlsx,/customs/sai52LWl.xlsx,/customs/Veldra.dll",
                                 u"ftp调用模块=1"})
        EXPECT_NE(snapshot.find(line), String::npos) << vb::toUtf8(line);

    // Only the password is blanked after the run; the other keys stay, as server shows.
    EXPECT_EQ(ini(u"passwd"), u"") << "no password left once the program has ended";
    EXPECT_EQ(ini(u"server"), u"127.0.0.1");
}

TEST_F(FtpHandOff, NamesThePathsCannotCarryWriteAndRunNothing) {
    // A file at the program's path, launched through the recording double instead of being run.
    world.file(u"C:\\.zolv\\Gosmark.exe", "x");
    FtpProgram program;
    platform::ScopedLauncher scope(program);
    std::optional<String> seenPasswd;
    // Captures what the program would read at launch, while the password is still written.
    program.onRun = [&] { seenPasswd = ini(u"passwd"); };
    const struct {
        const char* what;
        Variant names;
        const char16_t* local;
        const char16_t* user;
        bool handedOff;
    } rows[] = {
        {"plain names", Variant(vb::Array::strings({u"a.xlsx", u"b.xlsx"})), u"D:\\x", u"u", true},
        {"a comma in a name", Variant(vb::Array::strings({u"a.xlsx", u"b,c.xlsx"})), u"D:\\x", u"u", false},
        {"a comma in the folder", Variant(String(u"a.xlsx")), u"D:\\x,y", u"u", false},
        {"a line break in a name", Variant(String(u"a\r\nlocalpath=C:\\other.xlsx")), u"D:\\x", u"u", false},
        {"a line break in the user", Variant(String(u"a.xlsx")), u"D:\\x", u"u\nport=1", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Emptied per row so a refused row's "<missing>" check is not met by the previous row's
        // order.
        platform::writeFile(kIni, "");
        program.requests.clear();
        seenPasswd.reset();
        String local = r.local, remote = u"/";
        const Variant answer = ftp.ftp_文件上传下载(local, r.names, remote, 2, false, u"h", r.user, u"pw", 21, false);
        EXPECT_EQ(program.requests.size(), r.handedOff ? 1u : 0u);
        if (r.handedOff) {
            EXPECT_TRUE(answer.isEmpty());
            EXPECT_EQ(seenPasswd, String(u"pw")) << "the program reads the password";
            EXPECT_EQ(ini(u"passwd"), u"");
            // D:\x gains its backslash before each name, and the full paths are joined with ",".
            EXPECT_EQ(ini(u"localpath"), u"D:\\x\\a.xlsx,D:\\x\\b.xlsx");
            EXPECT_EQ(ini(u"remotepath"), u"/a.xlsx,/b.xlsx");
        } else {
            EXPECT_EQ(answer, Variant(false));
            EXPECT_EQ(ini(u"server"), u"<missing>") << "nothing written";
        }
    }
    // Without Chinese conversion a Chinese name travels as it is.
    String local = u"D:\\x", remote = u"/customs";
    // With Chinese conversion off the name goes to remotepath as it is.
    ftp.ftp_文件上传下载(local, Variant(String(u"报关单.xlsx")), remote, 1, false, u"h", u"u", u"", 21, false);
    EXPECT_EQ(ini(u"remotepath"), u"/customs/报关单.xlsx");
}

// The download bundle waits for the file under the name it was handed off with, up to
// about 10 s, and opens only workbooks.
TEST_F(FtpHandOff, TheDownloadBundleWaitsForWhatWasHandedOff) {
    world.file(u"C:\\.zolv\\Gosmark.exe", "x");
    FtpProgram program;
    platform::ScopedLauncher scope(program);
    const String tmpl = u"单一窗口平台货物申报商品数据导入新模板（2007版）.xlsx";
    // The library's threshold is 20000 bytes, so 30000 ends the wait at the first check. A
    // 100-byte template never passes its threshold, so the full 10 s go by; the file still exists,
    // so the answer is True and the workbook is opened. Code 7 has no bundle and hands off
    // nothing.
    const struct {
        const char* what;
        int16_t code;
        bool rename;
        std::vector<std::pair<String, size_t>> arrives;  // name, bytes
        bool answer;
        bool waitsLong;
        bool opened;
    } rows[] = {
        {"library renamed", 1, true, {{u"新版本Veldra.dll", 30000}}, true, false, false},
        {"library, nothing arrives", 1, false, {}, false, true, false},
        {"template still small after 10 s", 3, false, {{tmpl, 100}}, true, true, true},
        {"no such bundle", 7, false, {}, false, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Removed per row so a file from an earlier row cannot end a wait or count as arrived.
        testing::PathWorld::remove(u"D:\\books\\in");
        program.requests.clear();
        // Files appear when the program is launched, before the wait begins.
        program.onRun = [&] {
            for (const auto& [name, bytes] : r.arrives) world.file(u"D:\\books\\in\\" + name, std::string(bytes, 'x'));
        };
        host->calls.clear();
        const uint64_t before = clock.elapsedMs();
        String local = u"D:\\books\\in";
        EXPECT_EQ(ftp.ftp_通关必备文件下载(local, r.code, 1, r.rename), Variant(r.answer));
        const uint64_t waited = clock.elapsedMs() - before;
        // With no bundle nothing is launched, and the wait checks below do not apply.
        if (r.code == 7) {
            EXPECT_TRUE(program.requests.empty());
            continue;
        }
        EXPECT_EQ(program.requests.size(), 1u);
        EXPECT_EQ(waited >= 10000, r.waitsLong) << waited;
        // Each loop turn sleeps 100 then 200 ms, so a wait ends within about one turn past 10 s;
        // 12000 leaves room for that.
        EXPECT_LT(waited, 12000u);
        bool opened = false;
        // Opening is seen in the fake host's call log.
        for (const auto& call : host->calls) opened |= call.find(u"Workbooks.Open") != String::npos;
        EXPECT_EQ(opened, r.opened);
    }
    // The INI holds the last order handed off, the template's, since code 7 wrote nothing;
    // downloads pass an empty user.
    EXPECT_EQ(ini(u"localpath"), u"D:\\books\\in\\" + tmpl);
    EXPECT_EQ(ini(u"remotepath"), u"/" + tmpl);
    EXPECT_EQ(ini(u"user"), u"");

    // An empty folder is the host's own workbook's.
    program.onRun = nullptr;
    String local;
    ftp.ftp_通关必备文件下载(local, 1, 2, true);
    // An empty LocalPath becomes the ThisWorkbook folder set in SetUp, with its backslash.
    EXPECT_EQ(local, u"D:\\books\\");
    // Only the library file goes under its renamed local name; the other two keep theirs.
    EXPECT_EQ(ini(u"localpath"), u"D:\\books\\Veldra.lib,D:\\books\\Veldra.exp,D:\\books\\新版本Veldra.dll");
    EXPECT_EQ(ini(u"ftp调用模块"), u"1");
}

TEST_F(FtpHandOff, TheUploadBundleTakesItsFolderFromTheTable) {
    world.file(u"C:\\.zolv\\Gosmark.exe", "x");
    // Bundle 2's single file name comes from the environment rather than a fixed list; this is the
    // file it should find.
    world.file(u"C:\\.zolv\\Aldemor基础数据表2024.xlsb", "x");
    FtpProgram program;
    platform::ScopedLauncher scope(program);
    const String desktop = world.desktop();
    // A release root with or without its final backslash gives the same folder. With the setting
    // empty, codes 1, 2 and 5 have no folder and nothing is handed off; 3, 4 and 8 are fixed
    // folders; folder 9 and bundle 0 match nothing.
    const struct {
        const char16_t* root;  // the setting
        int16_t folder;
        int16_t bundle;
        String local;  // the folder handed off; empty: nothing handed off
    } rows[] = {
        {u"E:\\发布\\", 1, 5, u"E:\\发布\\"},
        {u"E:\\发布", 2, 5, u"E:\\发布\\对外发布程序\\程序部署\\"},
        {u"E:\\发布", 5, 5, u"E:\\发布\\对外发布程序\\程序部署\\Veldra\\"},
        {u"", 1, 5, u""},
        {u"", 2, 5, u""},
        {u"", 5, 5, u""},
        {u"", 3, 5, u"D:\\Chrome下载\\"},
        {u"", 4, 5, desktop},
        {u"", 8, 2, u"C:\\.zolv\\"},
        {u"", 9, 5, u""},
        {u"", 8, 0, u""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(vb::toUtf8(r.root) + " folder " + std::to_string(r.folder) + " bundle " + std::to_string(r.bundle));
        // Sets the release root for this row only.
        settings::testing::ScopedSetting root(settings::kReleaseRootFolder, r.root);
        platform::writeFile(kIni, "");
        program.requests.clear();
        String local;
        ftp.ftp_通关常用文件上传(local, r.bundle, r.folder);
        if (r.local.empty()) {
            EXPECT_TRUE(program.requests.empty());
            EXPECT_EQ(ini(u"localpath"), u"<missing>");
            continue;
        }
        ASSERT_EQ(program.requests.size(), 1u);
        // Bundle 2 moves the base-data workbook, bundle 5 its single template.
        const String file = r.bundle == 2 ? u"Aldemor基础数据表2024.xlsb" : u"单一窗口平台核注清单导入模板.xlsx";
        EXPECT_EQ(ini(u"localpath"), r.local + file);
        EXPECT_EQ(ini(u"remotepath"), u"/" + file);
        // Uploads pass "2" as the user, and that value reaches the INI.
        EXPECT_EQ(ini(u"user"), u"2");
        EXPECT_EQ(ini(u"ftp调用模块"), u"2");
    }
    // A folder given keeps its own.
    String local = u"D:\\mine";
    // A given LocalPath is used with its backslash added, and folder code 8 is not consulted.
    ftp.ftp_通关常用文件上传(local, 1, 8);
    EXPECT_EQ(ini(u"localpath"), u"D:\\mine\\Veldra.lib,D:\\mine\\Veldra.exp,D:\\mine\\Veldra.dll");
}

}  // namespace
}  // namespace qm
