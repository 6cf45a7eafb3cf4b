// The link writer's output as an independent reader (lnkinfo, of libyal's liblnk) reads it.
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/shell_links.h"
#include "platform/testing/test_folder.h"

namespace {

// lnkinfo's report of a link file, read with the ANSI strings as GBK; "" when it cannot run.
std::string lnkinfo(const vb::String& link) {
    // Single quotes keep spaces in the path as one shell word. 2>&1 puts lnkinfo's errors into the
    // report, which is printed when an expectation fails.
    const std::string command = "lnkinfo -c windows-936 '" + platform::toNative(link).string() + "' 2>&1";
    std::string out;
    // If popen fails the report stays empty and the header check fails.
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// The "name : value" lines of the report (lnkinfo aligns them with tabs).
std::map<std::string, std::string> fields(const std::string& report) {
    // Example: "\tLocal path\t\t: C:\a.exe" gives the name "Local path" (tabs trimmed) and the
    // value "C:\a.exe". A line that ends in a bare ':' gives an empty value, and lines without a
    // leading tab are skipped.
    std::map<std::string, std::string> out;
    size_t start = 0;
    while (start < report.size()) {
        size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        const std::string line = report.substr(start, end - start);
        start = end + 1;
        const size_t colon = line.find(": ");
        // Used only when the line has no ": ", so a heading such as "\tSection:" still becomes a
        // field.
        const size_t bare = line.size() && line.back() == ':' ? line.size() - 1 : std::string::npos;
        const size_t at = colon != std::string::npos ? colon : bare;
        if (line.empty() || line[0] != '\t' || at == std::string::npos) continue;
        std::string name = line.substr(1, at - 1);
        while (!name.empty() && (name.back() == '\t' || name.back() == ' ')) name.pop_back();
        // For a bare colon at + 2 is past the line's end, so the value is empty.
        out[name] = at + 2 <= line.size() ? line.substr(at + 2) : std::string();
    }
    return out;
}

TEST(PosixShellLinks, WrittenLinkReadsBackInAnotherReader) {
    // Skips the test rather than failing it where lnkinfo is not installed.
    if (::access("/usr/bin/lnkinfo", X_OK) != 0) GTEST_SKIP() << "lnkinfo (liblnk-utils) is not installed";
    platform::TestFolder t;
    struct Case {
        const char* label;
        platform::ShellLinkSpec link;
    };
    const Case cases[] = {
        {"the browser with its switches",
         {u"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
          u" --remote-debugging-port=9222  --user-agent=\"Mozilla/5.0 (Windows NT 10.0; Win64; x64) "
          u"AppleWebKit/537.36...\"",
          u"C:\\Program Files\\Google\\Chrome\\Application\\", 1}},
        {"Chinese names, no arguments", {u"D:\\Tavrel软件\\程序 1.exe", u"", u"D:\\Tavrel软件", 1}},
        {"no working folder, maximised", {u"C:\\a.exe", u"/x \"%TEMP%\"", u"", 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case writes the same file name, so each save must replace the previous link.
        const vb::String file = t / u"Google Chrome.lnk";
        // An empty error_code converts to false, which means the save succeeded.
        ASSERT_FALSE(platform::saveShellLink(file, c.link));
        const std::string report = lnkinfo(file);
        ASSERT_NE(report.find("Windows Shortcut information:"), std::string::npos) << report;
        auto f = fields(report);
        EXPECT_EQ(f["Local path"], vb::toUtf8(c.link.target)) << report;
        // (This lnkinfo prints 0 for every show command: the header's bytes are checked in
        // shell_links_test.cpp.)
        EXPECT_EQ(f.count("Working directory"), c.link.workingFolder.empty() ? 0u : 1u) << report;
        // When the field is absent, operator[] inserts an empty string, which matches an empty
        // working folder.
        EXPECT_EQ(f["Working directory"], vb::toUtf8(c.link.workingFolder)) << report;
        // lnkinfo leaves the line out when it is empty. The count is taken before operator[] on
        // the next line, which would insert the key.
        EXPECT_EQ(f.count("Command line arguments"), c.link.arguments.empty() ? 0u : 1u) << report;
        EXPECT_EQ(f["Command line arguments"], vb::toUtf8(c.link.arguments)) << report;
    }
}

// A missing parent folder gives ENOENT; a folder already at the link's path gives EACCES. Both
// come from the service's checks after writeFile fails.
TEST(PosixShellLinks, FailuresCarryTheSystemsReason) {
    platform::TestFolder t;
    const platform::ShellLinkSpec link{u"C:\\a.exe", u"", u"", 1};
    EXPECT_EQ(platform::saveShellLink(t / u"missing\\x.lnk", link), std::errc::no_such_file_or_directory);
    platform::createFolder(t / u"x.lnk");
    EXPECT_EQ(platform::saveShellLink(t / u"x.lnk", link), std::errc::permission_denied);
}

}  // namespace
