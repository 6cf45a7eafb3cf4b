// Process inspection over the seam's snapshot: this test program itself (on every
// system) and fake processes that the seam adds to each snapshot.
#include <gtest/gtest.h>


#include "lib/environment/my_class_environment.h"
#include "platform/clock.h"
#include "platform/processes.h"
#include "runtime/text.h"

namespace {

using vb::Variant;

// Takes the text after the last slash or backslash. With no separator, npos + 1 wraps to 0 and the
// whole path is kept.
vb::String ownImageName() {
    vb::String path = platform::currentExecutablePath();
    return path.substr(path.find_last_of(u"\\/") + 1);
}

// A non-array Variant gives an empty vector, so list mode's Empty and "nothing listed" read the
// same here.
std::vector<vb::String> names(const Variant& list) {
    std::vector<vb::String> out;
    if (!list.isArray()) return out;
    for (int32_t i = 0; i <= list.array().ubound(); ++i) out.push_back(list.array().get(i).str());
    return out;
}

bool has(const std::vector<vb::String>& list, vb::StringView name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Every test sees two fake processes, chromedriver.exe and wps.exe, in each snapshot. TearDown
// clears all fakes, including those a test adds itself, such as the 2100 qmmany.exe entries. env
// is the shared singleton, so no test owns it.
class ProcessInspection : public ::testing::Test {
protected:
    void SetUp() override {
        platform::addFakeProcess({910001, 1, u"chromedriver.exe", {}});
        platform::addFakeProcess({910002, 1, u"wps.exe", {}});
    }
    void TearDown() override { platform::clearFakeProcesses(); }

    qm::MyClassEnvironment& env = qm::myClassEnvironment();
};

TEST_F(ProcessInspection, OwnImageNameInAnyCaseAndAnAbsentOne) {
    vb::String name = vb::UCase(ownImageName());
    // The upper-cased own name is still found under match type 1, equality, because both sides are
    // lowercased.
    EXPECT_TRUE(env.判断进程是否存在(name, 0, 1, 0));
    EXPECT_EQ(name, vb::UCase(ownImageName()));  // a given name stays as it was
    vb::String absent = u"qm-no-such-program.exe";
    EXPECT_FALSE(env.判断进程是否存在(absent, 2, 1, 0));
    // A non-empty snapshot with no match gives false, not Empty, in mode 1.
    EXPECT_EQ(env.ProcessInfo(absent, 1, 1, 0), Variant(false));
}

TEST_F(ProcessInspection, CodesWriteTheirNameBack) {
    vb::String name;
    // Code 7 with an empty name searches for chromedriver.exe, finds the fake, and leaves that
    // name in the caller's variable.
    EXPECT_TRUE(env.判断进程是否存在(name, qm::kProcessChromeDriver, 1, 0));
    EXPECT_EQ(name, u"chromedriver.exe");

    vb::String upper = u"WPS.EXE";
    // Code 2 would mean EXCEL.EXE, but the given "WPS.EXE" is searched instead and finds the fake
    // wps.exe.
    EXPECT_TRUE(env.判断进程是否存在(upper, qm::kProcessExcel, 1, 0));  // the name wins over the code

    vb::String replaced = u"anything";
    // ProcessInfo, unlike 判断进程是否存在, replaces even a non-empty name when the code is known.
    EXPECT_EQ(env.ProcessInfo(replaced, 1, 1, qm::kProcessWps), Variant(true));
    EXPECT_EQ(replaced, u"wps.exe");
    EXPECT_EQ(qm::processCodeName(4), u"CnEport.Pub.WebSocketServer.exe");
    EXPECT_EQ(qm::processCodeName(8), u"");

    vb::String none;
    EXPECT_FALSE(env.判断进程是否存在(none, 0, 1, 0));  // no name, no code: nothing matches
}

TEST_F(ProcessInspection, MatchTypesAndCommaLists) {
    struct Row {
        const char16_t* name;
        int32_t matchType;
        bool found;
    };
    const Row rows[] = {
        {u"ChromeDriver.EXE", 1, true},
        {u"chrome", 1, false},               // equality
        {u"chrome", 2, true},                // containment
        {u"chrome.exe,wps.exe", 1, true},    // any of the list
        {u"chrome.exe,iexplore.exe", 1, false},
    };
    for (const Row& r : rows) {
        vb::String name = r.name;
        EXPECT_EQ(env.ProcessInfo(name, 1, r.matchType, 0), Variant(r.found)) << vb::toUtf8(r.name);
    }
}

TEST_F(ProcessInspection, ListMode) {
    vb::String chrome = u"Chrome";
    // Containment, whatever MatchType is given; names in the snapshot's case.
    const auto found = names(env.ProcessInfo(chrome, 2, 1, 0));
    EXPECT_TRUE(has(found, u"chromedriver.exe"));
    EXPECT_FALSE(has(found, u"wps.exe"));
    // The list is a string array, which TypeName reports as "String()".
    EXPECT_EQ(vb::TypeName(env.ProcessInfo(chrome, 2, 1, 0)), u"String()");

    vb::String absent = u"qm-no-such-program";
    EXPECT_TRUE(env.ProcessInfo(absent, 2, 1, 0).isEmpty());

    vb::String all;
    // An empty name lists every process, this program and the fakes among them.
    const auto every = names(env.ProcessInfo(all, 2, 1, 0));
    EXPECT_TRUE(has(every, ownImageName()));
    EXPECT_TRUE(has(every, u"wps.exe"));

    // No 3 is neither Boolean nor list mode, so it gives Empty.
    EXPECT_TRUE(env.ProcessInfo(all, 3, 1, 0).isEmpty());
}

TEST_F(ProcessInspection, ListModeIsNotCut) {
    // 2100 processes with one name are all listed; the ids differ, so none collapses into another.
    for (uint32_t i = 0; i < 2100; ++i) platform::addFakeProcess({920000 + i, 1, u"qmmany.exe", {}});
    vb::String name = u"qmmany";
    EXPECT_EQ(names(env.ProcessInfo(name, 2, 2, 0)).size(), 2100u);
}

TEST_F(ProcessInspection, WaitOnTheClock) {
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock installed(clock);
    // The process appears only at the pause that brings the fake clock to 2000 ms. Looks at 0 to
    // 1800 ms fail, ten pauses follow, and the eleventh look succeeds with elapsedMs exactly 2000.
    clock.onSleep([](uint64_t ms) {
        if (ms == 2000) platform::addFakeProcess({930001, 1, u"phantomjs.exe", {}});
    });
    vb::String name;
    EXPECT_TRUE(env.判断进程是否存在(name, qm::kProcessPhantomJs, 1, 5));
    EXPECT_EQ(name, u"phantomjs.exe");
    EXPECT_EQ(clock.elapsedMs(), 2000u);
    EXPECT_EQ(clock.pumps(), clock.sleeps());  // messages handled after every pause

    // Never starts: false once the clock is past the deadline, read at whole seconds.
    platform::FakeWaitClock clock2;
    platform::ScopedWaitClock installed2(clock2);
    vb::String absent = u"qm-no-such-program.exe";
    // With a 5-second wait and nothing to find, the loop ends after more than 5000 ms and no more
    // than 6000 ms.
    EXPECT_FALSE(env.判断进程是否存在(absent, 0, 1, 5));
    EXPECT_GT(clock2.elapsedMs(), 5000u);
    EXPECT_LE(clock2.elapsedMs(), 6000u);

    // A negative wait is one look.
    platform::FakeWaitClock clock3;
    platform::ScopedWaitClock installed3(clock3);
    // A negative wait looks once and never sleeps.
    EXPECT_FALSE(env.判断进程是否存在(absent, 0, 1, -3));
    EXPECT_EQ(clock3.sleeps(), 0u);
}

}  // namespace
