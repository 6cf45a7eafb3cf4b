// The FTP members against the local FTP server: the library's differences from the client
// both programs carry (whose operations have their own tests).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "comlib/my_dll.h"
#include "comlib/testing/dll_calls.h"
#include "lib/net/testing/ftp_fixture.h"
#include "lib/settings/settings.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using net::testing::FtpFixture;
using testing::call;
using vb::String;
using vb::Variant;

class LibraryFtp : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fx_.available()) GTEST_SKIP() << "no FTP fixture";
        // The server's folders outlive a run, and Wine hands out the same process ids from
        // run to run: the name carries the time too.
        const auto now = std::chrono::system_clock::now().time_since_epoch().count();
        folder_ = u"/" + fx_.folder(u"dllftp" + vb::fromUtf8(std::to_string(now)));
        settings::overrideSettingForTests(settings::kLibraryFtpServer, u"127.0.0.1");
        settings::overrideSettingForTests(settings::kLibraryFtpUser, FtpFixture::user());
        settings::overrideSettingForTests(settings::kLibraryFtpPassword, fx_.password());
    }
    void TearDown() override {
        if (fx_.available()) call(*o_, u"CloseConnection", {});
        settings::resetSettingsForTests();
    }
    Variant port() const { return Variant(int32_t(fx_.port())); }

    FtpFixture fx_;
    String folder_;
    MyDllRef o_ = MyDll::create();
};

TEST_F(LibraryFtp, EmptyCredentialsComeFromTheSettingsAndTheHandleIsTheProperty) {
    std::vector<Variant> args{Variant(u""), Variant(u""), Variant(u""), port(), Variant(int16_t(1))};
    const int32_t handle = vb::CLng(call(*o_, u"ftp_Connection", args));
    ASSERT_NE(handle, 0);
    EXPECT_EQ(o_->hConnection, handle);
    EXPECT_EQ(args[0], Variant(u"127.0.0.1"));
    EXPECT_EQ(args[1], Variant(FtpFixture::user()));
    EXPECT_TRUE(args[2] == Variant(fx_.password())) << "the password is written back (not shown)";
    // Mode 1 again keeps the connection: one connect.
    std::vector<Variant> again{Variant(u""), Variant(u""), Variant(u""), port(), Variant(int16_t(1))};
    EXPECT_EQ(vb::CLng(call(*o_, u"ftp_Connection", again)), handle);
    EXPECT_EQ(o_->invoke(u"hConnection", vb::CallKind::Get, {}), Variant(handle));

    // Given credentials are used as given: a wrong password fails.
    std::vector<Variant> wrong{Variant(u"127.0.0.1"), Variant(FtpFixture::user()), Variant(u"wrong"), port(),
                               Variant(int16_t(2))};
    EXPECT_EQ(vb::CLng(call(*o_, u"ftp_Connection", wrong)), 0);
    EXPECT_EQ(o_->hConnection, 0);
}

TEST_F(LibraryFtp, OperationsRunOnTheObjectsConnection) {
    ASSERT_NE(vb::CLng(call(*o_, u"ftp_Connection", {Variant(u""), Variant(u""), Variant(u""), port()})), 0);
    platform::writeFile(fx_.local(folder_) + u"\\a.txt", "abc");
    EXPECT_EQ(call(*o_, u"ftp_SetFTPDirectory", {Variant(folder_)}), Variant(true));
    EXPECT_EQ(call(*o_, u"ftp_GetFTPDirectory", {}), Variant(folder_));
    EXPECT_EQ(call(*o_, u"CreateFTPDirectory", {Variant(u"sub")}), Variant(true));
    EXPECT_EQ(call(*o_, u"GetFTPFileSize", {Variant(u"a.txt")}), Variant(int32_t(3)));
    EXPECT_EQ(call(*o_, u"RenameFTPFile", {Variant(u"a.txt"), Variant(u"b.txt")}), Variant(true));
    std::vector<Variant> del{Variant(u"\\b.txt")};
    EXPECT_EQ(call(*o_, u"DeleteFTPFile", del), Variant(true));
    EXPECT_EQ(del[0], Variant(u"b.txt"));
    EXPECT_EQ(call(*o_, u"RemoveFTPDirectory", {Variant(u"sub")}), Variant(true));
    std::vector<Variant> path{Variant(folder_.substr(1))};
    EXPECT_EQ(call(*o_, u"ftp_文件目录列表", path), Variant(u"False"));  // empty now
    EXPECT_EQ(path[0], Variant(folder_));

    // The list maker is the library's: a one-column table gives its column.
    platform::writeFile(fx_.local(folder_) + u"\\x.txt", "12345");
    vb::Array table(vb::vbVariant, {vb::Bound{1, 2}, vb::Bound{1, 1}});
    table.set(1, 1, Variant(u"x.txt"));
    table.set(2, 1, Variant(u"missing.txt"));
    const Variant sizes = call(*o_, u"ftp_综合处理", {Variant(table), Variant::missing(), Variant(int16_t(6))});
    ASSERT_TRUE(sizes.isArray());
    EXPECT_EQ(vb::CLng(sizes.array().get(0)), 5);
    EXPECT_EQ(vb::CLng(sizes.array().get(1)), -1);

    // Closed: no connection for any operation, twice harmless.
    call(*o_, u"CloseConnection", {});
    call(*o_, u"CloseConnection", {});
    EXPECT_EQ(o_->hConnection, 0);
    EXPECT_EQ(call(*o_, u"GetFTPFileSize", {Variant(u"x.txt")}), Variant(int32_t(-2)));
}

// ftp_文件上传下载 moves files over the object's own connection, whatever server and account
// it is given; names with Chinese characters travel under their encoded form.
class LibraryTransfer : public LibraryFtp {
protected:
    void SetUp() override {
        LibraryFtp::SetUp();
        if (IsSkipped()) return;
        ASSERT_NE(vb::CLng(call(*o_, u"ftp_Connection", {Variant(u""), Variant(u""), Variant(u""), port()})), 0);
        localName_ = fx_.folder(u"local");
        local_ = fx_.local(u"/" + localName_);
    }
    // Calls the member; the pause after each file runs on the test clock.
    Variant transfer(std::vector<Variant>& args) { return call(*o_, u"ftp_文件上传下载", args); }
    std::string localFile(vb::StringView name) const {
        return platform::readFile(local_ + u"\\" + String(name)).value_or("<none>");
    }
    std::string serverFile(vb::StringView path) const {
        return platform::readFile(fx_.local(path)).value_or("<none>");
    }

    platform::FakeWaitClock clock_;
    platform::ScopedWaitClock clockScope_{clock_};
    String localName_, local_;
};

TEST_F(LibraryTransfer, DownloadsAndUploadsByTheNamesServerForms) {
    // The default server folder /customs/ is shared by every run: a name of this run's own.
    platform::createFolder(fx_.root() + u"\\customs");
    const String own = folder_.substr(1) + u".txt";
    platform::writeFile(fx_.local(u"/customs/" + own), "customs");
    platform::writeFile(fx_.local(folder_ + u"/b.txt"), "absolute");
    platform::writeFile(fx_.local(folder_ + u"/1tDOxA==.txt"), "encoded");  // 中文 in code page 936
    platform::createFolder(local_ + u"\\" + folder_.substr(1));

    struct Case {
        const char* what;
        Variant names;
        int16_t direction;
        Variant serverPath;  // Missing: the default
        String localName;    // where the file lands (download) or comes from (upload)
        String serverName;   // where it comes from (download) or lands (upload)
        std::string content;
    };
    vb::Array column(vb::vbVariant, {vb::Bound{1, 1}, vb::Bound{1, 1}});
    column.set(1, 1, Variant(u"中文.txt"));
    const Case cases[] = {
        {"a name as text, default folder", Variant(own), 1, Variant::missing(), own, u"/customs/" + own, "customs"},
        {"a name from the root", Variant(folder_ + u"/b.txt"), 1, Variant(u"/elsewhere/"), folder_ + u"/b.txt",
         folder_ + u"/b.txt", "absolute"},
        {"a Chinese name in a table", Variant(column), 1, Variant(folder_ + u"/"), u"中文.txt",
         folder_ + u"/1tDOxA==.txt", "encoded"},
        {"an upload under the encoded name", Variant(u"上传.txt"), 2, Variant(folder_ + u"/"), u"上传.txt",
         folder_ + u"/yc+0qw==.txt", "uploaded"},
    };
    platform::writeFile(local_ + u"\\上传.txt", "uploaded");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t before = clock_.elapsedMs();
        // Server, account and port are not read: the connection is the object's.
        std::vector<Variant> args{Variant(local_),  c.names,      Variant(u"nowhere"), Variant(u"nobody"),
                                  Variant(u"none"), Variant(int32_t(1)), Variant(c.direction), c.serverPath};
        EXPECT_EQ(transfer(args), Variant(true));
        EXPECT_EQ(args[0], Variant(local_ + u"\\")) << "the folder gets its backslash in the caller's variable";
        EXPECT_EQ(localFile(c.localName), c.content);
        EXPECT_EQ(serverFile(c.serverName), c.content);
        EXPECT_EQ(clock_.elapsedMs() - before, 500u) << "half a second after each file";
    }

    // The box after each file names both ends, under the library's title.
    platform::setScriptedDialogs(true);
    std::vector<Variant> args{Variant(local_ + u"\\"), Variant(own),      Variant(u""),        Variant(u""),
                              Variant(u""),            Variant(int32_t(21)), Variant(int16_t(1)), Variant::missing(),
                              Variant(true)};
    EXPECT_EQ(transfer(args), Variant(true));
    const auto shown = platform::shownDialogs();
    platform::resetDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].prompt, u"localFile：" + local_ + u"\\" + own + u"\nserverFile：/customs/" + own);
    EXPECT_EQ(shown[0].title, u"Veldra");
}

TEST_F(LibraryTransfer, AFailedFileIsReportedAndTheRestStillMove) {
    platform::writeFile(fx_.local(folder_ + u"/good.txt"), "good");
    platform::writeFile(local_ + u"\\missing.txt", "keep");
    const std::vector<Variant> names{Variant(u"missing.txt"), Variant(u"good.txt")};
    std::vector<Variant> args{Variant(local_),    Variant(vb::Array::vector(names)), Variant(u""), Variant(u""),
                              Variant(u""),       Variant(int32_t(21)),              Variant(int16_t(1)),
                              Variant(folder_ + u"/")};
    EXPECT_EQ(transfer(args), Variant(u"传输错误：12003"));
    EXPECT_EQ(localFile(u"good.txt"), "good");
    EXPECT_EQ(localFile(u"missing.txt"), "keep") << "a failed download leaves the local file as it was";
    EXPECT_EQ(clock_.elapsedMs(), 1000u);

    // Another direction moves nothing and fails nothing.
    args[6] = Variant(int16_t(3));
    EXPECT_EQ(transfer(args), Variant(true));

    // Closed (twice: harmless): every file fails on the closed handle.
    call(*o_, u"CloseConnection", {});
    call(*o_, u"CloseConnection", {});
    EXPECT_EQ(o_->hConnection, 0);
    for (int16_t direction : {int16_t(1), int16_t(2)}) {
        args[6] = Variant(direction);
        EXPECT_EQ(transfer(args), Variant(u"传输错误：6")) << direction;
    }
    EXPECT_EQ(localFile(u"missing.txt"), "keep");
}

}  // namespace
}  // namespace qm
