// The system's FTP (WinINet under Wine, our own client natively) against the local server.
#include <gtest/gtest.h>

#include <random>

#include "lib/net/testing/ftp_fixture.h"
#include "platform/files.h"
#include "platform/ftp.h"
#include "platform/testing/test_folder.h"

namespace platform {

// Entries as test output shows them.
inline void PrintTo(const FtpEntry& e, std::ostream* os) { *os << vb::toUtf8(e.name) << (e.folder ? "/" : "") << " " << e.size; }

namespace {

using qm::net::testing::FtpFixture;

// The fixed seed 7 gives the same bytes on every run, so uploads and downloads can be compared
// byte for byte and a failure repeats; char() keeps the low byte of each 32-bit draw.
std::string randomBytes(size_t n) {
    std::mt19937 gen(7);
    std::string out(n, '\0');
    for (char& c : out) c = char(gen());
    return out;
}

// Each test gets its own connection c to the fixture server and an absolute remote folder path;
// fx.local maps that folder to the server's disk, so tests can check the server side without going
// through FTP.
class FtpSeam : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a fixture server every test is skipped rather than failed.
        if (!fx.available()) GTEST_SKIP() << "no FTP fixture";
        ASSERT_TRUE(systemFtp().connect(fx.request(), c)) << "connect";
        folder = u"/" + fx.folder(u"seam");
    }
    void TearDown() override {
        // Only a connection that was opened is closed; clearing the control string lifts any fault
        // a test injected, such as a cut transfer or a dropped listing.
        if (c) systemFtp().close(c);
        fx.setControl("");
    }
    FtpFixture fx;
    FtpHandle c = 0;
    vb::String folder;
};

TEST_F(FtpSeam, ConnectFailuresAreToldApart) {
    // Starts non-zero so that the check below shows a failed connect resets the handle to 0.
    FtpHandle h = 7;
    FtpConnectRequest wrong = fx.request();
    wrong.password = u"not the password";
    EXPECT_EQ(systemFtp().connect(wrong, h).error, kFtpLoginFailure);
    EXPECT_EQ(h, 0u);
    FtpConnectRequest closed = fx.request();
    closed.port = 1;  // nothing listens there
    EXPECT_EQ(systemFtp().connect(closed, h).error, kFtpCannotConnect);
    // The fixture's command log must not contain the password text anywhere.
    EXPECT_EQ(fx.commandLog().find(vb::toUtf8(fx.password())), std::string::npos) << "the password is never logged";
}

TEST_F(FtpSeam, LargeFilesTravelByteIdenticalBothWaysInBothModes) {
    TestFolder dir;
    // 3,145,729 bytes is 3 × 1,048,576 plus one, so the transfer cannot end on a round buffer
    // boundary.
    const std::string bytes = randomBytes(3145729);
    const vb::String up = dir.path() + u"\\up.bin", down = dir.path() + u"\\down.bin";
    ASSERT_TRUE(writeFile(up, bytes));
    ASSERT_TRUE(systemFtp().putFile(c, up, folder + u"/big.bin"));
    // The upload is checked on the server's disk, not by downloading, so a download fault cannot
    // hide an upload fault.
    EXPECT_EQ(readFile(fx.local(folder) + u"\\big.bin"), bytes);
    ASSERT_TRUE(systemFtp().getFile(c, folder + u"/big.bin", down));
    EXPECT_EQ(readFile(down), bytes);

    // A second connection in passive mode fetches the same file, covering the other
    // data-connection mode.
    FtpConnectRequest passive = fx.request();
    passive.passive = true;
    FtpHandle p = 0;
    ASSERT_TRUE(systemFtp().connect(passive, p));
    ASSERT_TRUE(systemFtp().getFile(p, folder + u"/big.bin", dir.path() + u"\\passive.bin"));
    EXPECT_EQ(readFile(dir.path() + u"\\passive.bin"), bytes);
    EXPECT_TRUE(systemFtp().close(p));
}

TEST_F(FtpSeam, AFailedDownloadLeavesTheLocalFileAsItWas) {
    TestFolder dir;
    const vb::String target = dir.path() + u"\\keep.txt";
    ASSERT_TRUE(writeFile(target, "old content"));
    const FtpStatus missing = systemFtp().getFile(c, folder + u"/missing.bin", target);
    // A missing remote file is an extended error that carries the server's reply, in which the 550
    // code is looked for.
    EXPECT_EQ(missing.error, kFtpExtendedError);
    EXPECT_NE(missing.reply.find(u"550"), vb::String::npos) << vb::toUtf8(missing.reply);
    EXPECT_EQ(readFile(target), "old content");

    ASSERT_TRUE(writeFile(fx.local(folder) + u"\\cut.bin", randomBytes(200000)));
    // The fixture cuts the data connection after 1000 of the 200,000 bytes; the download must fail
    // and leave the target as it was.
    fx.setControl(R"({"drop_after_bytes": 1000})");
    EXPECT_FALSE(systemFtp().getFile(c, folder + u"/cut.bin", target));
    fx.setControl("");
    EXPECT_EQ(readFile(target), "old content");
    // Only keep.txt may remain in the local folder after the cut download.
    EXPECT_EQ(listFolder(dir.path()).size(), 1u) << "no part file left behind";

    // Uploading a local file that does not exist fails with kFtpFileNotFound.
    EXPECT_EQ(systemFtp().putFile(c, dir.path() + u"\\absent.bin", folder + u"/x").error, kFtpFileNotFound);
}

TEST_F(FtpSeam, FoldersNamesAndSearches) {
    const vb::String chinese = u"报关单数据.xlsx";
    ASSERT_TRUE(writeFile(fx.local(folder) + u"\\a.txt", std::string(1536, 'a')));
    ASSERT_TRUE(systemFtp().setDirectory(c, folder));
    vb::String now;
    ASSERT_TRUE(systemFtp().getDirectory(c, now));
    EXPECT_EQ(now, folder);
    // (Wine's WinINet cuts a listed name at its first blank: blanks in names are the listing
    // parser's cases.)
    ASSERT_TRUE(systemFtp().createDirectory(c, u"sub_dir"));
    TestFolder dir;
    ASSERT_TRUE(writeFile(dir.path() + u"\\" + chinese, "xyz"));
    // The remote name is relative, so the file lands in folder, the directory set above.
    ASSERT_TRUE(systemFtp().putFile(c, dir.path() + u"\\" + chinese, chinese));

    FtpHandle s = 0;
    FtpEntry e;
    ASSERT_TRUE(systemFtp().findFirst(c, u"*.*", s, e));
    std::vector<FtpEntry> seen{e};
    while (systemFtp().findNext(s, e)) seen.push_back(e);
    // Once findNext has returned false, one more call still reports kFtpNoMoreFiles.
    EXPECT_EQ(systemFtp().findNext(s, e).error, kFtpNoMoreFiles);
    EXPECT_TRUE(systemFtp().close(s));
    // No listing order is assumed; sorting by name makes the comparison fixed.
    std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    EXPECT_EQ(seen, (std::vector<FtpEntry>{{u"a.txt", false, 1536}, {u"sub_dir", true, 0}, {chinese, false, 3}}));

    ASSERT_TRUE(systemFtp().findFirst(c, chinese, s, e));
    EXPECT_EQ(e, (FtpEntry{chinese, false, 3}));
    systemFtp().close(s);
    // A search that matches nothing fails with kFtpNoMoreFiles rather than returning an empty
    // entry.
    EXPECT_EQ(systemFtp().findFirst(c, u"missing.txt", s, e).error, kFtpNoMoreFiles);

    EXPECT_TRUE(systemFtp().rename(c, u"a.txt", u"b.txt"));
    // Renaming a file that is already gone is a server refusal, reported as an extended error.
    EXPECT_EQ(systemFtp().rename(c, u"a.txt", u"c.txt").error, kFtpExtendedError);
    EXPECT_TRUE(systemFtp().deleteFile(c, u"b.txt"));
    EXPECT_EQ(systemFtp().deleteFile(c, u"b.txt").error, kFtpExtendedError);
    EXPECT_TRUE(systemFtp().removeDirectory(c, u"sub_dir"));
    EXPECT_FALSE(fileExists(fx.local(folder) + u"\\b.txt"));
    EXPECT_FALSE(folderExists(fx.local(folder) + u"\\sub_dir"));
    // A name holding CR LF is refused as an invalid parameter; the search below shows that the
    // DELE after the line break was not run and the Chinese file still exists.
    EXPECT_EQ(systemFtp().deleteFile(c, u"x\r\nDELE " + chinese).error, kFtpInvalidParameter);
    // (The server keeps the name in code page 936 bytes: it is looked for through FTP.)
    ASSERT_TRUE(systemFtp().findFirst(c, chinese, s, e)) << "a line break never starts a second command";
    systemFtp().close(s);
}

// A listing cut off after its first line is a failed search, not a short one (Wine's
// WinINet reads the 426 as the listing's end and answers the short one), and the connection
// answers the next command in step.
TEST_F(FtpSeam, ADroppedListingIsAFailedSearch) {
    for (const char16_t* name : {u"\\a.txt", u"\\b.txt", u"\\c.txt"}) ASSERT_TRUE(writeFile(fx.local(folder) + name, "x"));
    ASSERT_TRUE(systemFtp().setDirectory(c, folder));
    FtpHandle s = 0;
    FtpEntry e;
    fx.setControl(R"({"drop_listing": true})");
    const FtpStatus dropped = systemFtp().findFirst(c, u"*.*", s, e);
#ifdef _WIN32
    // Here the cut listing may come back as a short success, so only a search that was opened is
    // closed.
    if (dropped) systemFtp().close(s);
#else
    // Elsewhere the cut listing must fail and leave the search handle at 0.
    EXPECT_FALSE(dropped);
    EXPECT_EQ(s, 0u);
#endif
    fx.setControl("");
    // With the fault lifted, a full listing of the three files must come back, showing the control
    // connection still answers in step.
    ASSERT_TRUE(systemFtp().findFirst(c, u"*.*", s, e));
    // Starts at 1 for the entry findFirst has already returned.
    int entries = 1;
    while (systemFtp().findNext(s, e)) ++entries;
    systemFtp().close(s);
    EXPECT_EQ(entries, 3);
}

TEST_F(FtpSeam, ClosedUnknownAndZeroHandlesAreInvalid) {
    FtpHandle other = 0;
    ASSERT_TRUE(systemFtp().connect(fx.request(), other));
    // other is closed at once, so its id no longer names a connection.
    EXPECT_TRUE(systemFtp().close(other));
    vb::String now;
#if !defined(_WIN32) || defined(_WIN64)
    // The 32-bit WinINet handle is the id itself: only the table ids can be checked here.
    EXPECT_EQ(systemFtp().getDirectory(other, now).error, kFtpInvalidHandle);
    EXPECT_EQ(systemFtp().close(other).error, kFtpInvalidHandle);
#endif
    // 0 and 0xFFFF were never issued, so both calls fail with kFtpInvalidHandle on every build.
    EXPECT_EQ(systemFtp().getDirectory(0, now).error, kFtpInvalidHandle);
    EXPECT_EQ(systemFtp().setDirectory(0xFFFF, u"/").error, kFtpInvalidHandle);
    // c still works after the calls with bad handles.
    ASSERT_TRUE(systemFtp().getDirectory(c, now)) << "the other connection is untouched";
}

}  // namespace
}  // namespace platform
