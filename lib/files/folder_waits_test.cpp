/*
 * Tests the MyFolder waits against a FakeWaitClock, so pauses advance fake time, are counted, and
 * can trigger file creation without real waiting. The Waits fixture makes a temporary folder and a
 * clock and installs it; a test needing fresh counts declares another clock and scope, and the
 * checks after it read that clock. One test uses the system clock to show that a one-second wait
 * takes real time. The cases cover existing paths, written-back backslashes, absence, deadlines of
 * zero, negative and maximum length, several files at once, and exact or pattern searches.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/testing/test_folder.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

class Waits : public ::testing::Test {
protected:
    platform::TestFolder t;
    platform::FakeWaitClock clock;
    // Declared after `clock`, so the scope is built after the clock and ends before it.
    platform::ScopedWaitClock scope{clock};
};

TEST_F(Waits, AnExistingPathIsMetAfterOnePause) {
    t.folder(u"dir");
    t.file(u"f.txt");
    vb::String p = t / u"dir";
    EXPECT_TRUE(myFolder().wait_单文件或文件夹存在(p));
    // Already present: met after a single 100 ms pause, with no pump.
    EXPECT_EQ(clock.elapsedMs(), 100u);
    EXPECT_TRUE(myFolder().wait_单文件或文件夹存在(t / u"f.txt"));
    EXPECT_EQ(clock.sleeps(), 2u);
    EXPECT_EQ(clock.pumps(), 0u);
}

TEST_F(Waits, NameIsJoinedAndTheSlashWrittenBack) {
    t.file(u"a.txt");
    vb::String p = t.path();
    EXPECT_TRUE(myFolder().wait_单文件或文件夹存在(p, u"a.txt", 1));
    // The backslash is written back once; the second call finds it there and adds none.
    EXPECT_EQ(p, t.path() + u"\\");
    EXPECT_TRUE(myFolder().wait_单文件或文件夹存在(p, u"a.txt", 1));
    EXPECT_EQ(p, t.path() + u"\\");
}

TEST_F(Waits, AbsenceAndDeadlines) {
    t.file(u"stays.txt");
    // Waiting for absence of what is not there: one pause.
    EXPECT_TRUE(myFolder().wait_单文件或文件夹存在(t / u"none", u"", 30, 2));
    EXPECT_EQ(clock.elapsedMs(), 100u);

    // A file that stays: False once the clock has passed the deadline (30 s, the first
    // check in second 31).
    platform::FakeWaitClock c2;
    platform::ScopedWaitClock s2(c2);
    EXPECT_FALSE(myFolder().wait_单文件或文件夹存在(t / u"stays.txt", u"", 30, 2));
    // With a 30 s deadline the check after pause 310 is the first in second 31, and a pump follows
    // each earlier pause.
    EXPECT_EQ(c2.elapsedMs(), 31000u);
    EXPECT_EQ(c2.pumps(), 309u);
}

TEST_F(Waits, ZeroNegativeAndLongWaits) {
    // 0: polls until the clock's second changes.
    EXPECT_FALSE(myFolder().wait_单文件或文件夹存在(t / u"none", u"", 0));
    // Ten 100 ms pauses pass before the second changes.
    EXPECT_EQ(clock.elapsedMs(), 1000u);
    platform::FakeWaitClock c2;
    platform::ScopedWaitClock s2(c2);
    EXPECT_FALSE(myFolder().wait_单文件或文件夹存在(t / u"none", u"", -5));
    // A deadline of -5 is already passed at the first check.
    EXPECT_EQ(c2.elapsedMs(), 100u);
    // 32,767 s: met as soon as the file appears.
    platform::FakeWaitClock c3;
    platform::ScopedWaitClock s3(c3);
    c3.onSleep([&](uint64_t ms) {
        // The file appears once the fake clock reads 5000 ms, and the next poll finds it after one
        // more pause.
        if (ms == 5000) t.file(u"late.txt");
    });
    EXPECT_TRUE(myFolder().wait_单文件或文件夹存在(t / u"late.txt", u"", 32767));
    EXPECT_EQ(c3.elapsedMs(), 5100u);
}

TEST(WaitsRealTime, OneSecondOnTheSystemClock) {
    platform::TestFolder t;
    const uint32_t start = platform::tickCount();
    EXPECT_FALSE(myFolder().wait_单文件或文件夹存在(t / u"none", u"", 1));
    const uint32_t took = platform::elapsedSince(start);
    // A one-second deadline on real ticks lasts at least a second, with room for a slow machine.
    EXPECT_GE(took, 1000u);
    EXPECT_LE(took, 2500u);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST_F(Waits, SeveralFilesMustAllExistAsFiles) {
    t.file(u"a.dll");
    t.folder(u"b.dll");
    vb::String p = t.path();
    // b.dll is a folder, so the files never all exist and the wait runs out.
    EXPECT_FALSE(myFolder().wait_多个文件文件夹同时存在(p, vb::Variant(u"a.dll,b.dll"), 2));
    EXPECT_EQ(p, t.path() + u"\\");
    EXPECT_EQ(clock.elapsedMs(), 3000u);  // 150 ms polls until second 3
    platform::FakeWaitClock c2;
    platform::ScopedWaitClock s2(c2);
    c2.onSleep([&](uint64_t ms) {
        if (ms == 450) t.file(u"c.dll");
    });
    EXPECT_TRUE(myFolder().wait_多个文件文件夹同时存在(p, vb::vec({vb::Variant(u"a.dll"), vb::Variant(u"c.dll")})));
    // c.dll appears at the third pause (450 ms); the check after it finds both, and its own pause
    // ends at 600 ms.
    EXPECT_EQ(c2.elapsedMs(), 600u);
}

TEST_F(Waits, AnyNameExactOrAsAPattern) {
    t.folder(u"Veldra");
    t.file(u"chrome-win64.zip");
    auto check = [&](vb::Variant names, bool found, const char16_t* name, bool file) {
        vb::String p = t.path();
        const vb::Variant r = myFolder().wait_文件或文件夹存在(p, names, 1);
        EXPECT_EQ(r.array().get(1), vb::Variant(found));
        EXPECT_EQ(r.array().get(2), vb::Variant(name));
        EXPECT_EQ(r.array().get(3), vb::Variant(file));
    };
    // "Veldra.dll" misses both exactly and as a pattern; "Veldra" is found as a folder, so the
    // file flag is False.
    check(vb::vec({vb::Variant(u"Veldra.dll"), vb::Variant(u"Veldra")}), true, u"Veldra", false);
    check(vb::Variant(u"chrome"), true, u"chrome-win64.zip", true);
    vb::Array table = vb::Array::table(2, 1);
    table.set(1, 1, vb::Variant(u"none"));
    table.set(2, 1, vb::Variant(u"chrome-win64.zip"));
    // A two-row table is read down its first column; "none" misses and the second row matches.
    check(vb::Variant(table), true, u"chrome-win64.zip", true);
    check(vb::Variant(u"nothing"), false, u"", false);
}

// A browser's partial download contains the name awaited but is not the file: the pattern
// passes over it, the exact name still finds it, and the file itself is found once there.
TEST_F(Waits, APartialDownloadIsNotTheFile) {
    struct Case {
        std::vector<const char16_t*> files;
        const char16_t* name;
        bool found;
        const char16_t* entry;
    };
    // With wait 0 one round of polls runs. Partial downloads are passed over whatever the suffix's
    // case, the exact partial name is found as a file, and a longer suffix is no partial download.
    const Case cases[] = {
        {{u"setup.exe.crdownload"}, u"setup", false, u""},
        {{u"setup.exe.crdownload"}, u"setup.exe", false, u""},
        {{u"SETUP.EXE.CRDOWNLOAD"}, u"setup", false, u""},
        {{u"setup.exe.crdownload"}, u"setup.exe.crdownload", true, u"setup.exe.crdownload"},
        {{u"setup.exe.crdownload", u"setup-old.exe"}, u"setup", true, u"setup-old.exe"},
        {{u"setup.exe"}, u"setup", true, u"setup.exe"},
        {{u"setup.exe.crdownloaded"}, u"setup", true, u"setup.exe.crdownloaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.name));
        platform::TestFolder f;
        for (const char16_t* file : c.files) f.file(file);
        vb::String p = f.path();
        const vb::Variant r = myFolder().wait_文件或文件夹存在(p, vb::Variant(c.name), 0);
        EXPECT_EQ(r.array().get(1), vb::Variant(c.found));
        EXPECT_EQ(r.array().get(2), vb::Variant(c.entry));
    }
}

}  // namespace
}  // namespace qm
