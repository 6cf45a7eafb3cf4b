// The command lines, the process lists with their forced end and the end by name, on a
// process world: what is selected, which ids end in which order, and what is left alone.
#include <gtest/gtest.h>

#include "lib/environment/my_class_environment.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "platform/processes.h"
#include "runtime/array.h"
#include "runtime/text.h"

namespace qm {
namespace {

using platform::ProcessEntry;
using vb::String;
using vb::Variant;
using Ids = std::vector<uint32_t>;

// The code ends this process last or spares it. The made-up ids of the tests that end
// processes are no multiples of four, as every Windows process id is, so that under Wine this
// process's own id is never one of them.
const uint32_t kSelf = platform::currentProcessId();

// A world where time passes only in sleeps: the end loop's waits take no time.
class ProcessControl : public ::testing::Test {
protected:
    platform::ProcessWorld world_;
    platform::ScopedProcessService scope_{world_};
    platform::FakeWaitClock clock_;
    platform::ScopedWaitClock clockScope_{clock_};
    MyClassEnvironment& env_ = myClassEnvironment();
};

std::vector<Variant> elements(const Variant& list) {
    std::vector<Variant> out;
    if (!list.isArray()) return out;
    for (int32_t i = vb::LBound(list); i <= vb::UBound(list); ++i) out.push_back(list.array().get(i));
    return out;
}
std::vector<Variant> texts(std::initializer_list<const char16_t*> t) {
    std::vector<Variant> out;
    for (auto* s : t) out.emplace_back(String(s));
    return out;
}

TEST_F(ProcessControl, EachRoutineHasItsOwnCodes) {
    // An empty name takes the code's; the caller's variable receives it.
    const struct {
        int32_t code;
        const char16_t *commandLines, *lists, *ending;
    } rows[] = {
        {0, u"", u"", u""},
        {1, u"chrome.exe", u"chrome.exe", u"chrome.exe"},
        {2, u"EXCEL.EXE", u"EXCEL.EXE", u"EXCEL.EXE"},
        {3, u"wps.exe", u"wps.exe", u"wps.exe"},
        {4, u"CnEport.Pub.WebSocketServer.exe", u"CnEport.Pub.WebSocketServer.exe",
         u"CnEport.Pub.WebSocketServer.exe"},
        {5, u"iexplore.exe", u"iexplore.exe", u"phantomjs.exe"},
        {6, u"chrome.exe", u"", u"iexplore.exe"},
        {7, u"", u"", u""},
        {-1, u"", u"", u""},
        {99, u"", u"", u""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        String arg = u"x", proc;
        env_.get_Process进程启动参数(arg, r.code, proc, 1);
        EXPECT_EQ(proc, r.commandLines);
        EXPECT_EQ(arg, r.code == 6 ? u"remote-debugging-port=9222" : u"x");
        String text;
        env_.get_Process进程(text, 1, r.code, 0);
        EXPECT_EQ(text, r.lists);
        String name;
        EXPECT_FALSE(env_.set_按进程名结束进程(name, r.code, 1, 2));
        EXPECT_EQ(name, r.ending);
    }
    // A name given wins over the code.
    String arg, proc = u"wps.exe";
    env_.get_Process进程启动参数(arg, 6, proc, 1);
    EXPECT_EQ(proc, u"wps.exe");
    EXPECT_EQ(arg, u"");
}

TEST_F(ProcessControl, CommandLinesOfOneImageName) {
    world_.add({11, 1, u"chrome.exe", {}, u"chrome.exe --remote-debugging-port=9222 --user-data-dir=a"});
    world_.add({12, 11, u"Chrome.EXE", {}, u"chrome.exe --type=renderer"});
    world_.add({13, 1, u"chrome.exe", {}, u"chrome.exe --REMOTE-DEBUGGING-PORT=9222"});
    world_.add({14, 1, u"chrome.exe", {}, std::nullopt});  // another user's
    world_.add({15, 1, u"chrome.exe", {}, u""});
    world_.add({16, 1, u"chromedriver.exe", {}, u"chromedriver.exe --remote-debugging-port=9222"});
    world_.add({17, 1, u"chrome.exe", {}, u"chrome.exe 数据 \"a b\""});

    // Code 6: the port exactly as written, case counts.
    String arg, proc;
    EXPECT_EQ(env_.get_Process进程启动参数(arg, 6, proc, 2), Variant(true));
    EXPECT_EQ(elements(env_.get_Process进程启动参数(arg, 6, proc, 1)),
              texts({u"chrome.exe --remote-debugging-port=9222 --user-data-dir=a"}));
    // Any other text is a MatchParam: contained, case ignored, "," any piece; the image
    // name equal ignoring case.
    const struct {
        const char16_t *arg, *proc;
        std::vector<Variant> lines;
    } rows[] = {
        {u"remote-debugging-port", u"CHROME.EXE",
         texts({u"chrome.exe --remote-debugging-port=9222 --user-data-dir=a", u"chrome.exe --REMOTE-DEBUGGING-PORT=9222"})},
        {u"renderer,数据", u"chrome.exe", texts({u"chrome.exe --type=renderer", u"chrome.exe 数据 \"a b\""})},
        {u"\"a b\"", u"chrome.exe", texts({u"chrome.exe 数据 \"a b\""})},
        {u"nothing-like-it", u"chrome.exe", {}},
        {u"remote", u"chrome", {}},  // the image name must be whole
        {u"remote", u"chromedriver.exe", texts({u"chromedriver.exe --remote-debugging-port=9222"})},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(vb::toUtf8(r.arg));
        String a = r.arg, p = r.proc;
        EXPECT_EQ(elements(env_.get_Process进程启动参数(a, 0, p, 1)), r.lines);
        a = r.arg;
        EXPECT_EQ(env_.get_Process进程启动参数(a, 0, p, 2), Variant(!r.lines.empty()));
    }
    EXPECT_EQ(env_.get_Process进程启动参数(u"remote", 0, u"firefox.exe", 1), Variant());
    EXPECT_TRUE(world_.endings().empty());
}

TEST_F(ProcessControl, EveryCommandLineIsKept) {
    // The list grows: none dropped after the thousandth.
    for (uint32_t id = 1; id <= 1200; ++id) world_.add({id, 0, u"chrome.exe", {}, u"chrome.exe --remote-debugging-port=9222"});
    EXPECT_EQ(vb::UBound(env_.get_Process进程启动参数(u"", 6, u"", 1)), 1199);
}

TEST_F(ProcessControl, ListsOfAllAndOfTheSelected) {
    world_.add({4, 0, u"System", {}, std::nullopt});
    world_.add({21, 4, u"chrome.exe", u"C:\\Chrome\\chrome.exe", std::nullopt});
    world_.add({22, 4, u"CHROME.EXE", u"C:\\Chrome\\chrome.exe", std::nullopt});
    world_.add({23, 4, u"chromedriver.exe", u"C:\\d\\chromedriver.exe", std::nullopt});

    String text;
    const Variant r = env_.get_Process进程(text, 1, 1, 0);
    EXPECT_EQ(text, u"chrome.exe");
    ASSERT_EQ(vb::LBound(r), 1);
    ASSERT_EQ(vb::UBound(r), 7);
    EXPECT_EQ(elements(r.array().get(1)), texts({u"System", u"chrome.exe", u"CHROME.EXE", u"chromedriver.exe"}));
    const auto paths = elements(r.array().get(2));
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_TRUE(paths[0].isNull()) << "an unreadable path is Null";
    EXPECT_EQ(paths[3], Variant(String(u"C:\\d\\chromedriver.exe")));
    EXPECT_EQ(elements(r.array().get(3)),
              (std::vector<Variant>{Variant(int32_t(4)), Variant(int32_t(21)), Variant(int32_t(22)), Variant(int32_t(23))}));
    EXPECT_EQ(elements(r.array().get(4)), texts({u"chrome.exe", u"CHROME.EXE"}));
    EXPECT_EQ(elements(r.array().get(6)), (std::vector<Variant>{Variant(int32_t(21)), Variant(int32_t(22))}));
    EXPECT_EQ(r.array().get(7), Variant(int32_t(2)));

    // Contained: all three; nothing contained: the full lists, empty selection, Empty count.
    EXPECT_EQ(env_.get_Process进程(u"CHROME", 2, 0, 0).array().get(7), Variant(int32_t(3)));
    const Variant none = env_.get_Process进程(u"firefox", 2, 0, 8);
    EXPECT_EQ(elements(none.array().get(1)).size(), 4u);
    for (int32_t i = 4; i <= 7; ++i) EXPECT_TRUE(none.array().get(i).isEmpty()) << i;
    // Another mode selects nothing.
    EXPECT_TRUE(env_.get_Process进程(u"chrome.exe", 3, 0, 8).array().get(7).isEmpty());
    EXPECT_TRUE(world_.endings().empty());
}

TEST_F(ProcessControl, ModesEightAndNineEndByIdAndSpareTheCaller) {
    const struct {
        const char16_t* text;
        int32_t mode, No;
        Ids ended;
    } rows[] = {
        {u"chrome.exe", 1, 8, {31, 30, 33}},
        {u"chrome.exe", 1, 9, {31, 30}},        // the last in listing order stays
        {u"chromedriver.exe", 1, 9, {}},        // one entry: nothing
        {u"chrome", 2, 8, {31, 30, 34, 33}},    // contained: the matches, by id
        {u"qm_self.exe", 1, 8, {38}},           // the caller is never ended, its namesake is
        {u"qm_self", 2, 9, {}},                 // the caller first, its namesake last
        {u"chrome.exe", 1, 0, {}},              // a list only
        {u"chrome.exe", 1, 7, {}},
        {u"", 2, 8, {}},                        // an empty name would select everything
        {u"c_rome.exe", 1, 8, {}},              // "_" is a character like any other
        {u"%", 2, 8, {}},
        {u"[c]hrome", 2, 8, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(vb::toUtf8(r.text) + " " + std::to_string(r.No));
        platform::ProcessWorld world;
        platform::ScopedProcessService scope(world);
        world.add({31, 1, u"chrome.exe", {}, std::nullopt});
        world.add({30, 1, u"Chrome.exe", {}, std::nullopt});
        world.add({34, 1, u"chromedriver.exe", {}, std::nullopt});
        world.add({kSelf, 1, u"qm_self.exe", {}, std::nullopt});
        world.add({38, 1, u"qm_self.exe", {}, std::nullopt});
        world.add({33, 1, u"CHROME.EXE", {}, std::nullopt});
        env_.get_Process进程(r.text, r.mode, 0, r.No);
        EXPECT_EQ(world.endedIds(), r.ended);
    }
}

TEST_F(ProcessControl, AnIdReusedOrFreedAfterTheListingIsLeftAlone) {
    // Between the listing and the end, 41 ends by itself and 42's id goes to another program.
    class Shifting : public platform::ProcessWorld {
    public:
        std::optional<std::vector<ProcessEntry>> snapshot(platform::SnapshotFields f) override {
            auto list = ProcessWorld::snapshot(f);
            remove(41);
            remove(42);
            add({42, 1, u"notepad.exe", {}, std::nullopt});
            return list;
        }
    } world;
    platform::ScopedProcessService scope(world);
    world.add({41, 1, u"chrome.exe", {}, std::nullopt});
    world.add({42, 1, u"chrome.exe", {}, std::nullopt});
    world.add({43, 1, u"chrome.exe", {}, std::nullopt});
    const Variant r = env_.get_Process进程(u"chrome.exe", 1, 0, 8);
    EXPECT_EQ(r.array().get(7), Variant(int32_t(3)));
    EXPECT_EQ(world.endedIds(), Ids{43});
    ASSERT_EQ(world.processes().size(), 1u);
    EXPECT_EQ(world.processes()[0].imageName, u"notepad.exe");
}

TEST_F(ProcessControl, EndByNameEndsWhatTheTestMatched) {
    const struct {
        const char16_t* name;
        int32_t No;
        Ids ended;
    } rows[] = {
        {u"chrome.exe", 1, {51, 53}},
        {u"CHROME.EXE", 1, {51, 53}},
        {u"chrome", 2, {51, 50, 53}},  // contained: ended too, by id
        {u"rome.ex", 2, {51, 53}},
        {u"c%", 2, {}},
        {u"chrome.exe", 3, {}},  // another mode: not running
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(vb::toUtf8(r.name));
        platform::ProcessWorld world;
        platform::ScopedProcessService scope(world);
        world.add({51, 1, u"chrome.exe", {}, std::nullopt});
        world.add({50, 1, u"chromedriver.exe", {}, std::nullopt});
        world.add({53, 1, u"chrome.exe", {}, std::nullopt});
        world.add({54, 1, u"EXCEL.EXE", {}, std::nullopt});
        const uint64_t before = clock_.elapsedMs();
        EXPECT_FALSE(env_.set_按进程名结束进程(r.name, 0, r.No, 1));
        EXPECT_EQ(world.endedIds(), r.ended);
        // Nothing to end: no wait. Else one test after 200 ms finds them gone.
        EXPECT_EQ(clock_.elapsedMs() - before, r.ended.empty() ? 0u : 200u);
    }
    // Only a test: true while one runs, nothing ended; the name written back.
    platform::ScopedProcessService again(world_);
    world_.add({61, 1, u"EXCEL.EXE", {}, std::nullopt});
    String name;
    EXPECT_TRUE(env_.set_按进程名结束进程(name, 2, 1, 2));
    EXPECT_EQ(name, u"EXCEL.EXE");
    EXPECT_TRUE(world_.endings().empty());
}

TEST_F(ProcessControl, EndByNameEndsTheCallerLast) {
    world_.add({kSelf, 1, u"qmHelper.exe", {}, std::nullopt});
    world_.add({71, 1, u"qmHelper.exe", {}, std::nullopt});
    world_.add({73, 1, u"qmhelper.exe", {}, std::nullopt});
    EXPECT_FALSE(env_.set_按进程名结束进程(u"qmHelper.exe", 0, 1, 1));
    EXPECT_EQ(world_.endedIds(), (Ids{71, 73, kSelf}));
}

TEST_F(ProcessControl, AProcessThatRefusesLeavesTrueAfterTheDeadline) {
    world_.add({81, 1, u"EXCEL.EXE", {}, std::nullopt}, /*refusesEnd=*/true);
    world_.add({82, 1, u"EXCEL.EXE", {}, std::nullopt});
    String name;
    EXPECT_TRUE(env_.set_按进程名结束进程(name, 2, 1, 1));
    EXPECT_EQ(world_.endedIds(), Ids{82});
    // Retried every 400 ms until the whole-second clock passed its deadline.
    EXPECT_GE(world_.endings().size(), 3u);
    EXPECT_GE(clock_.elapsedMs(), 1000u);
    EXPECT_LE(clock_.elapsedMs(), 2400u);
    EXPECT_EQ(clock_.pumps(), 0u) << "it sleeps without handling messages";
}

TEST_F(ProcessControl, NoListingMeansNothingRunsAndNothingEnds) {
    world_.add({91, 1, u"chrome.exe", {}, u"chrome.exe --remote-debugging-port=9222"});
    world_.setAvailable(false);
    EXPECT_EQ(env_.get_Process进程启动参数(u"", 6, u"", 1), Variant());
    EXPECT_EQ(env_.get_Process进程启动参数(u"", 6, u"", 2), Variant(false));
    const Variant r = env_.get_Process进程(u"chrome.exe", 1, 0, 8);
    for (int32_t i = 1; i <= 7; ++i) EXPECT_TRUE(r.array().get(i).isEmpty()) << i;
    EXPECT_FALSE(env_.set_按进程名结束进程(u"chrome.exe", 0, 1, 1));
    EXPECT_EQ(env_.get_Process进程_可筛选(u"chrome.exe", 1, 1, 1), Variant());
    EXPECT_TRUE(world_.endings().empty());
}

TEST_F(ProcessControl, NamesOfEveryShapeStandForThemselves) {
    const String longName = String(300, u'n') + u".exe";
    const String odd[] = {u"a'b\".exe", u"100%.exe", u"a_c.exe", u"[ab].exe", u"two words.exe", u"数据 助手.exe", longName};
    for (const String& name : odd) world_.add({uint32_t(100 + world_.processes().size()), 1, name, u"C:\\x\\" + name, name});
    world_.add({200, 1, u"abc.exe", u"C:\\x\\abc.exe", std::nullopt});
    world_.add({201, 1, u"ab.exe", u"C:\\x\\ab.exe", std::nullopt});
    world_.add({202, 1, u"1000.exe", u"C:\\x\\1000.exe", std::nullopt});

    for (const String& name : odd) {
        SCOPED_TRACE(vb::toUtf8(name.substr(0, 20)));
        // Equal and contained find exactly the one of that name.
        for (int32_t mode : {1, 2}) {
            const Variant three = env_.get_Process进程_可筛选(String(name), mode, 1, 3);
            EXPECT_EQ(elements(three.array().get(1)), std::vector<Variant>{Variant(name)});
            EXPECT_EQ(env_.get_Process进程(String(name), mode, 0, 0).array().get(7), Variant(int32_t(1)));
        }
        EXPECT_EQ(env_.get_Process进程启动参数(String(u"zz"), 0, String(name), 2), Variant(false));
        EXPECT_TRUE(env_.set_按进程名结束进程(String(name), 0, 2, 2));
    }
    // The WQL wildcards as written would select these: they do not.
    EXPECT_EQ(env_.get_Process进程_可筛选(u"a_c", 2, 1, 1), Variant(String(u"C:\\x\\a_c.exe")));
    EXPECT_EQ(env_.get_Process进程_可筛选(u"[ab]", 2, 1, 3).array().get(3),
              Variant(vb::Array::vector({Variant(int32_t(103))})));
    EXPECT_EQ(env_.get_Process进程_可筛选(u"100%", 2, 1, 3).array().get(1),
              Variant(vb::Array::vector({Variant(String(u"100%.exe"))})));
    EXPECT_TRUE(world_.endings().empty());
}

}  // namespace
}  // namespace qm
