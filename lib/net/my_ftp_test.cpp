/*
 * Exercises MyFtp two ways. MyFtpServer runs it against a local FTP server from FtpFixture and
 * skips when none is available; the MyFtpFake tests install an in-memory RecordingFtp through
 * ScopedFtp, to reach cases a real server shows only at great cost. Each test owns the int32_t
 * that serves as the connection handle, so none shares a connection with another. The helpers
 * texts and list turn results and inputs into plain strings, so each check compares text.
 */
#include "lib/net/my_ftp.h"

#include <gtest/gtest.h>

#include "lib/net/testing/ftp_fixture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ftp.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using qm::net::testing::FtpFixture;

// A value that is not an array, such as the text "False", gives an empty vector. Each element goes
// through CStr, so Booleans compare as "True" or "False" and a size of -1 compares as "-1".
std::vector<vb::String> texts(const vb::Variant& v) {
    std::vector<vb::String> out;
    if (!v.isArray()) return out;
    for (int32_t i = v.array().lbound(); i <= v.array().ubound(); ++i) out.push_back(vb::CStr(v.array().get(i)));
    return out;
}

vb::Variant list(std::vector<vb::String> items) {
    std::vector<vb::Variant> v;
    for (auto& s : items) v.emplace_back(std::move(s));
    return vb::Variant(vb::Array::vector(std::move(v)));
}

// The client against the local server (WinINet under Wine, our own natively).
class MyFtpServer : public ::testing::Test {
protected:
    // folder is made absolute with a leading "/", so it can be passed straight to
    // ftp_SetFTPDirectory and compared with ftp_GetFTPDirectory.
    void SetUp() override {
        if (!fx.available()) GTEST_SKIP() << "no FTP fixture";
        folder = u"/" + fx.folder(u"myftp");
    }
    // Closes whatever connection the test left; closing without one is harmless.
    void TearDown() override { client.CloseConnection(); }
    vb::Variant connect(int16_t mode) {
        vb::String server = u"127.0.0.1", user = FtpFixture::user(), pass = fx.password();
        int32_t port = fx.port();
        return client.ftp_Connection(server, user, pass, port, mode);
    }
    FtpFixture fx;
    vb::String folder;
    // Declared before client, so it exists when client's initialiser takes its address; members
    // are built in declaration order.
    int32_t handle = 0;
    MyFtp client{{&handle, {}, {}}};
};

TEST_F(MyFtpServer, ConnectModesReuseReplaceAndClose) {
    const int32_t first = vb::CLng(connect(1));
    ASSERT_NE(first, 0);
    // Mode 1 with a live connection hands back the same handle.
    EXPECT_EQ(vb::CLng(connect(1)), first) << "mode 1 keeps the connection";
    const int32_t second = vb::CLng(connect(2));
    ASSERT_NE(second, 0);
    EXPECT_NE(second, first);
    vb::String now;
    EXPECT_EQ(platform::ftp().getDirectory(uint32_t(first), now).error, platform::kFtpInvalidHandle)
        << "a new connection ends the one before";
    EXPECT_EQ(vb::CLng(connect(3)), 0);
    // Mode 3 answers 0 and also clears the shared handle variable.
    EXPECT_EQ(handle, 0);
    client.CloseConnection();  // twice is harmless
    EXPECT_EQ(client.GetFTPFileSize(u"a.txt"), -2) << "no connection";
    vb::Variant two = list({u"a", u"b"}), none;
    // With no connection, mode 6 still gives one "-2" per element rather than an empty array.
    EXPECT_EQ(texts(client.ftp_综合处理(two, none, 6)), (std::vector<vb::String>{u"-2", u"-2"}));

    // Unreachable: 0, and the error text stays what it was; a refused login the same.
    const vb::String before = client.lastErrorText();
    vb::String server = u"127.0.0.1", user = u"", pass = u"";
    // Port 1 is taken as one where nothing listens.
    int32_t closedPort = 1;
    EXPECT_EQ(vb::CLng(client.ftp_Connection(server, user, pass, closedPort, 2)), 0);
    vb::String wrongUser = FtpFixture::user(), wrong = u"wrong";
    int32_t port = fx.port();
    EXPECT_EQ(vb::CLng(client.ftp_Connection(server, wrongUser, wrong, port, 2)), 0);
    EXPECT_EQ(client.lastErrorText(), before);
}

// Builds a tree on disk under the fixture's folder, then checks the listing, each batch mode and
// the failure values against it.
TEST_F(MyFtpServer, ListingsOperationsAndTheirFailureValues) {
    const vb::String local = fx.local(folder);
    platform::createFolder(local + u"\\pub");
    platform::createFolder(local + u"\\pub\\data");
    platform::createFolder(local + u"\\pub\\data\\sub");
    platform::createFolder(local + u"\\empty");
    ASSERT_TRUE(platform::writeFile(local + u"\\pub\\data\\a.txt", std::string(1536, 'a')));
    ASSERT_TRUE(platform::writeFile(local + u"\\pub\\data\\z.txt", ""));
    ASSERT_NE(vb::CLng(connect(2)), 0);

    // "pub/data" relative to the folder is made absolute in the caller's variable.
    ASSERT_TRUE(vb::CBool(client.ftp_SetFTPDirectory(folder)));
    // substr(1) drops the leading "/", so the path is relative to the current folder; ftp_文件目录列表
    // rewrites it as folder + "/pub/data".
    vb::String path = folder.substr(1) + u"/pub/data";
    const vb::Variant listing = client.ftp_文件目录列表(path);
    EXPECT_EQ(path, folder + u"/pub/data");
    ASSERT_TRUE(listing.isArray());
    EXPECT_EQ(listing.array().lbound(), 1);
    const auto names = texts(listing.array().get(1)), sizes = texts(listing.array().get(2));
    ASSERT_EQ(names.size(), 3u);
    // Keyed by name because the listing keeps the server's order. 1536 bytes / 1024 gives
    // "1.50kB", the empty file "0.00kB", and the folder an empty size.
    std::map<vb::String, vb::String> bySize;
    for (size_t i = 0; i < names.size(); ++i) bySize[names[i]] = sizes[i];
    EXPECT_EQ(bySize, (std::map<vb::String, vb::String>{{u"a.txt", u"1.50kB"}, {u"z.txt", u"0.00kB"}, {u"sub", u""}}));
    vb::String empty = folder + u"/empty";
    // An empty folder gives the text "False", not an empty array.
    EXPECT_EQ(client.ftp_文件目录列表(empty), vb::Variant(vb::String(u"False")));

    // The batch member, mode by mode, in the current folder.
    ASSERT_TRUE(vb::CBool(client.ftp_SetFTPDirectory(folder + u"/pub/data")));
    struct Case {
        int16_t mode;
        vb::Variant names;
        vb::Variant newNames;
        std::vector<vb::String> results;
    };
    // The cases run in order and share server state: new1 must exist before mode 7 renames it, and
    // mode 4 then removes the renamed folder.
    std::vector<Case> cases;
    // Mode 2 ignores the value and fills only element 0 with the current folder.
    cases.push_back({2, vb::Variant(vb::String(u"ignored")), {}, {folder + u"/pub/data"}});
    cases.push_back({6, list({u"a.txt", u"missing.txt"}), {}, {u"1536", u"-1"}});
    // sub already exists, so creating it fails.
    cases.push_back({3, list({u"new1", u"new2", u"sub"}), {}, {u"True", u"True", u"False"}});
    cases.push_back({7, list({u"new1", u"absent"}), list({u"renamed", u"x"}), {u"True", u"False"}});
    cases.push_back({4, list({u"renamed", u"new2", u"absent"}), {}, {u"True", u"True", u"False"}});
    // "\z.txt" loses its backslash and deletes z.txt, so the second delete of z.txt finds nothing.
    cases.push_back({5, list({u"\\z.txt", u"z.txt"}), {}, {u"True", u"False"}});
    // An unknown mode still gives one result per element, each empty.
    cases.push_back({9, list({u"a.txt"}), {}, {u""}});
    // Runs last, so the current folder becomes folder + "/pub" for the relative names checked
    // below.
    cases.push_back({1, vb::Variant(folder + u"/pub"), {}, {u"True"}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(texts(client.ftp_综合处理(c.names, c.newNames, c.mode)), c.results);
    }
    EXPECT_EQ(client.ftp_GetFTPDirectory(), folder + u"/pub");
    EXPECT_FALSE(platform::fileExists(local + u"\\pub\\data\\z.txt"));
    EXPECT_FALSE(platform::folderExists(local + u"\\pub\\data\\new2"));

    // Failure texts: the step, the number and for a refusal the server's reply, padded.
    EXPECT_FALSE(client.RemoveFTPDirectory(u"no-such-folder"));
    const vb::String& text = client.lastErrorText();
    // 12003 carries the server's reply, here starting with its 550 code.
    EXPECT_EQ(text.rfind(u"RemoveFTPDirectory error code: 12003 Message: 550", 0), 0u) << vb::toUtf8(text);
    // The reply is padded with blanks to 2048 characters, so the length is the fixed prefix plus
    // 2048.
    EXPECT_EQ(text.size(), vb::String(u"RemoveFTPDirectory error code: 12003 Message: ").size() + 2048);
    EXPECT_EQ(client.GetFTPFileSize(u"data/a.txt"), 1536);
    EXPECT_EQ(client.GetFTPFileSize(u"data/none.txt"), -1);
    vb::String remote = u"\\data\\a.txt";
    EXPECT_FALSE(client.DeleteFTPFile(remote));
    // The delete fails, yet the caller's variable has already lost its leading backslash.
    EXPECT_EQ(remote, u"data\\a.txt") << "the leading backslash goes, in the caller's variable";
}

// A Chinese folder name goes through create, listing, rename and size.
TEST_F(MyFtpServer, ChineseNamesTravelInCodePage936) {
    const vb::String name = u"单一窗口平台核注清单导入模板.xlsx";
    ASSERT_NE(vb::CLng(connect(2)), 0);
    ASSERT_TRUE(vb::CBool(client.ftp_SetFTPDirectory(folder)));
    ASSERT_TRUE(client.CreateFTPDirectory(u"目录"));
    vb::String path = folder + u"/目录";
    EXPECT_EQ(client.ftp_文件目录列表(path), vb::Variant(vb::String(u"False")));
    vb::String back = folder;
    const vb::Variant listing = client.ftp_文件目录列表(back);
    ASSERT_TRUE(listing.isArray());
    EXPECT_EQ(texts(listing.array().get(1)), std::vector<vb::String>{u"目录"});
    EXPECT_TRUE(client.RenameFTPFile(u"目录", name));
    // The renamed entry is still the folder, and its size is 0.
    EXPECT_EQ(client.GetFTPFileSize(name), 0) << "a folder's size";
}

// Logic against the in-memory server: what the real one cannot show cheaply.
TEST(MyFtpFake, TheListingKeepsTheServersOrderAndFillsAtMostTheCap) {
    platform::RecordingFtp fake;
    fake.addFile(u"/b.txt", "1");
    fake.addFile(u"/a.txt", "22");
    platform::ScopedFtp scope(fake);
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock clockScope(clock);
    int32_t handle = 0;
    MyFtp client({&handle, {}, {}});
    vb::String server = u"h", user = u"u", pass = u"p";
    int32_t port = 21;
    ASSERT_NE(vb::CLng(client.ftp_Connection(server, user, pass, port, 2)), 0);
    // The fake clock counts pumps: a connect that completes in time pumps exactly once.
    EXPECT_EQ(clock.pumps(), 1u) << "a connect made in time lets the window handle its messages";
    vb::String here;
    vb::Variant listing = client.ftp_文件目录列表(here);
    // b.txt was added first, so listed first: no sorting.
    EXPECT_EQ(texts(listing.array().get(1)), (std::vector<vb::String>{u"b.txt", u"a.txt"}));

    // kListCap + 1 files, f0 to f100001, one more than the cap.
    for (int32_t i = 0; i < MyFtp::kListCap + 1; ++i)
        fake.files.emplace_back(u"/many/f" + vb::fromUtf8(std::to_string(i)), "");
    fake.addFolder(u"/many");
    vb::String many = u"/many";
    listing = client.ftp_文件目录列表(many);
    const vb::Variant namesValue = listing.array().get(1);
    const vb::Array& names = namesValue.array();
    // The names array runs from 0 to kListCap, so entries 0 to 100000 are filled (kListCap of
    // them) and the last slot stays empty.
    ASSERT_EQ(names.ubound(), MyFtp::kListCap);
    EXPECT_EQ(vb::CStr(names.get(MyFtp::kListCap - 1)), u"f100000");
    EXPECT_EQ(vb::CStr(names.get(MyFtp::kListCap)), u"") << "the slot after the cap stays empty";
}

TEST(MyFtpFake, TheLibrarysDefaultsAndListMakerAreItsOwn) {
    platform::RecordingFtp fake;
    fake.addFile(u"/big.iso", std::string());
    platform::ScopedFtp scope(fake);
    int32_t handle = 0;
    int lists = 0;
    // The library's options: defaults fill only empty arguments, and the list maker counts its
    // calls and wraps the value as a one-element array.
    MyFtp library({&handle,
                   [](vb::String& server, vb::String& user, vb::String& passwd) {
                       if (server.empty()) server = u"default.host";
                       if (user.empty()) user = u"default-user";
                       if (passwd.empty()) passwd = u"default-pass";
                   },
                   [&](vb::Variant& v) {
                       ++lists;
                       return vb::Variant(vb::Array::vector({v}));
                   }});
    vb::String server, user, pass;
    int32_t port = 2121;
    ASSERT_NE(vb::CLng(library.ftp_Connection(server, user, pass, port, 2)), 0);
    EXPECT_EQ(server, u"default.host") << "written back into the caller's variables";
    // The fake records the connect as user@host:port, showing that the defaults reached the
    // connect.
    EXPECT_EQ(fake.calls.front(), u"connect default-user@default.host:2121");
    vb::Variant name(vb::String(u"big.iso")), none;
    EXPECT_EQ(texts(library.ftp_综合处理(name, none, 6)), std::vector<vb::String>{u"0"});
    // Mode 6 converts its input through the list maker exactly once.
    EXPECT_EQ(lists, 1);
}

TEST(MyFtpFake, SizesFrom2GiBAreNoWrappedLong) {
    // The server reports 3 GiB for every file.
    struct Huge : platform::RecordingFtp {
        platform::FtpStatus findFirst(platform::FtpHandle c, vb::StringView p, platform::FtpHandle& s,
                                      platform::FtpEntry& e) override {
            const platform::FtpStatus st = RecordingFtp::findFirst(c, p, s, e);
            e.size = 3ull << 30;
            return st;
        }
    } fake;
    fake.addFile(u"/big.iso", "");
    platform::ScopedFtp scope(fake);
    int32_t handle = 0;
    MyFtp client({&handle, {}, {}});
    vb::String server = u"h", user = u"u", pass = u"p";
    int32_t port = 21;
    ASSERT_NE(vb::CLng(client.ftp_Connection(server, user, pass, port, 2)), 0);
    // GetFTPFileSize answers -2 for a size too large for a Long.
    EXPECT_EQ(client.GetFTPFileSize(u"big.iso"), -2);
    vb::Variant name(vb::String(u"big.iso")), none;
    // Batch mode 6 keeps the whole size as a number, so it compares as a double.
    EXPECT_EQ(vb::CDbl(client.ftp_综合处理(name, none, 6).array().get(0)), double(3ull << 30));
    vb::String root = u"/";
    // 3221225472 / 1024 = 3145728, shown as "3145728.00kB".
    EXPECT_EQ(texts(client.ftp_文件目录列表(root).array().get(2)), std::vector<vb::String>{u"3145728.00kB"});
}

}  // namespace
}  // namespace qm
