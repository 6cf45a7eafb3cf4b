/*
 * Tests for the LIST parser, pattern matching, name safety, error texts and the in-memory
 * RecordingFtp. The table tests run each case under SCOPED_TRACE, so a failure names the input
 * that caused it. The last test installs the fake with ScopedFtp, so every ftp() call inside it
 * reaches the fake, and the system's service returns when the scope ends.
 */
#include "platform/ftp.h"

#include <gtest/gtest.h>

#include "platform/testing/test_folder.h"
#include "runtime/codepage.h"

namespace platform {
namespace {

TEST(FtpListing, LinesOfBothFormsGiveNameKindAndSize) {
    struct Case {
        std::string line;
        std::optional<FtpEntry> entry;
    };
    // The name is encoded to GBK bytes, so the parser's code page 936 reading meets real multibyte
    // input. The line that uses it also ends in "\r", and the expected name shows the CR is not
    // kept.
    const std::string gbkName = vb::codepage::encode(u"报关单 2024.xlsx", vb::codepage::kCodePageGbk);
    const Case cases[] = {
        {"-rw-r--r--   1 owner    group        1536 Jan 01 00:00 a.txt", FtpEntry{u"a.txt", false, 1536}},
        {"drwxr-xr-x   2 owner    group        4096 Dec 31  2023 sub", FtpEntry{u"sub", true, 0}},
        // Blanks inside and at the end of a name are the name's.
        {"-rw-r--r--   1 owner    group           0 Feb  9 12:30 two  words ", FtpEntry{u"two  words ", false, 0}},
        // No group column.
        {"-rw-r--r-- 1 ftp 42 Mar 3 2020 x", FtpEntry{u"x", false, 42}},
        // Sizes beyond 4 GiB keep their high part.
        {"-rw-r--r-- 1 o g 5368709120 Jan 01 00:00 big.iso", FtpEntry{u"big.iso", false, 5368709120ull}},
        {"lrwxrwxrwx 1 o g 7 Jan 01 00:00 link -> target", FtpEntry{u"link", false, 7}},
        {"-rw-r--r-- 1 o g 10 Jan 01 00:00 " + gbkName + "\r", FtpEntry{u"报关单 2024.xlsx", false, 10}},
        {"01-15-24  10:30AM       <DIR>          old files", FtpEntry{u"old files", true, 0}},
        {"01-15-24  10:30PM                 1536 a.txt", FtpEntry{u"a.txt", false, 1536}},
        // A name is cut at its first NUL; nothing left means no entry.
        {std::string("-rw-r--r-- 1 o g 3 Jan 01 00:00 ab\0cd", 36), FtpEntry{u"ab", false, 3}},
        {std::string("-rw-r--r-- 1 o g 3 Jan 01 00:00 \0cd", 34), std::nullopt},
        {"total 12", std::nullopt},
        {"", std::nullopt},
        {"drwxr-xr-x 2 o g 4096 Jan 01 00:00 .", std::nullopt},
        {"drwxr-xr-x 2 o g 4096 Jan 01 00:00 ..", std::nullopt},
        {"-rw-r--r-- 1 o g 99999999999999999999999 Jan 01 00:00 overflow", std::nullopt},
        {"-rw-r--r-- 1 o g 12 Jan 01 00:00", std::nullopt},
        {"-rw-r--r-- 1 o g twelve Jan 01 00:00 a", std::nullopt},
        {"garbage line without fields", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // std::optional compares equal only when both sides are empty, or when both hold entries
        // equal in name, folder and size.
        EXPECT_EQ(parseListLine(c.line), c.entry);
    }
}

TEST(FtpListing, AReplyKeepsTheServersOrderAndSkipsWhatIsNoEntry) {
    // Lines end in CRLF and the last has no line end at all. The expected result keeps the
    // server's order (b.txt before a), drops "total 3" and "nonsense", and still reads the
    // unterminated last line.
    const std::string reply =
        "total 3\r\n"
        "-rw-r--r-- 1 o g 1536 Jan 01 00:00 b.txt\r\n"
        "nonsense\r\n"
        "drwxr-xr-x 2 o g 4096 Jan 01 00:00 a\r\n"
        "-rw-r--r-- 1 o g 0 Jan 01 00:00 c.txt";  // cut off before its line end
    const std::vector<FtpEntry> want = {{u"b.txt", false, 1536}, {u"a", true, 0}, {u"c.txt", false, 0}};
    EXPECT_EQ(parseListing(reply), want);
}

TEST(FtpListing, PatternsMatchAsWindowsSearchesDo) {
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool matches;
    };
    // "noext" matching "*.*" shows the Windows rule that "*.*" needs no dot. "a.txt.bak" failing
    // "*.txt" shows a pattern must match up to the name's end. "a.txt" failing "a?.txt" shows that
    // ? takes exactly one character.
    const Case cases[] = {
        {u"noext", u"*.*", true},   {u"a.txt", u"", true},       {u"A.TXT", u"a.txt", true},
        {u"a.txt", u"b.txt", false}, {u"a.txt", u"*.txt", true},  {u"a.txt.bak", u"*.txt", false},
        {u"ab.txt", u"a?.txt", true}, {u"a.txt", u"a?.txt", false}, {u"报关.xlsx", u"报*", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.name) + " / " + vb::toUtf8(c.pattern));
        EXPECT_EQ(ftpNameMatches(c.name, c.pattern), c.matches);
    }
    EXPECT_TRUE(isSafeFtpArgument(u"a b.txt"));
    // The CRLF here would end the command and start a DELE, so the name must be refused.
    EXPECT_FALSE(isSafeFtpArgument(u"a\r\nDELE b"));
    // The explicit length 3 keeps the NUL; constructing from the literal alone would stop at it.
    EXPECT_FALSE(isSafeFtpArgument(vb::String(u"a\0b", 3)));
}

TEST(FtpListing, ErrorNumbersHaveTexts) {
    // Each of these numbers must have a text, whether it comes from the system or from our own
    // table.
    for (uint32_t code : {6u, 18u, 12003u, 12015u, 12029u}) EXPECT_FALSE(ftpErrorText(code).empty()) << code;
}

TEST(RecordingFtp, AnswersAsAServerAndRecordsWithoutThePassword) {
    TestFolder dir;
    RecordingFtp fake;
    fake.addFile(u"/pub/a.txt", "abc");
    fake.addFolder(u"/pub/sub");
    ScopedFtp scope(fake);
    FtpHandle c = 0;
    // The password "secret" is chosen so the check at the end can search every recorded call for
    // it.
    ASSERT_TRUE(ftp().connect({u"host", 21, u"u", u"secret", u"host", false}, c));
    // A relative folder is resolved against the connection's current folder, which is "/" after
    // connect.
    ASSERT_TRUE(ftp().setDirectory(c, u"pub"));
    FtpHandle s = 0;
    FtpEntry e;
    ASSERT_TRUE(ftp().findFirst(c, u"*.*", s, e));
    std::vector<FtpEntry> seen{e};
    while (ftp().findNext(s, e)) seen.push_back(e);
    // The folder is expected before the file, even though the file was added first.
    EXPECT_EQ(seen, (std::vector<FtpEntry>{{u"sub", true, 0}, {u"a.txt", false, 3}}));
    EXPECT_EQ(ftp().findFirst(c, u"missing", s, e).error, kFtpNoMoreFiles);
    // A missing remote file counts as a server refusal (kFtpExtendedError); kFtpFileNotFound is
    // kept for a missing local file on upload.
    EXPECT_EQ(ftp().getFile(c, u"missing", dir.path() + u"\\m").error, kFtpExtendedError);
    ASSERT_TRUE(ftp().getFile(c, u"a.txt", dir.path() + u"\\a.txt"));
    EXPECT_EQ(readFile(dir.path() + u"\\a.txt"), "abc");
    EXPECT_TRUE(ftp().close(c));
    // Closing the same handle a second time finds nothing to close.
    EXPECT_EQ(ftp().close(c).error, kFtpInvalidHandle);
    EXPECT_EQ(ftp().setDirectory(0, u"/").error, kFtpInvalidHandle);
    for (const auto& call : fake.calls) EXPECT_EQ(call.find(u"secret"), vb::String::npos);
    fake.refuse = true;
    EXPECT_EQ(ftp().connect({u"host", 21, u"u", u"p", u"host", false}, c).error, kFtpCannotConnect);
    // c still held the closed connection's nonzero id, so a failed connect must reset it to 0.
    EXPECT_EQ(c, 0u);
}

}  // namespace
}  // namespace platform
