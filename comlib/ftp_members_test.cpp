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

}  // namespace
}  // namespace qm
