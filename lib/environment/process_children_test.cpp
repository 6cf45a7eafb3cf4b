// The process routines over real processes: children of this test program, listed with
// their paths and command lines, and ended by id. Natively the listing is the whole
// machine's, so the names carry this process's id; under Wine the prefix is this build's
// own, and the names are the ones production code asks for.
#include <gtest/gtest.h>

#include <algorithm>

#include "lib/environment/my_class_environment.h"
#include "platform/launcher.h"
#include "platform/processes.h"
#include "platform/testing/test_child.h"
#include "platform/testing/test_folder.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/text.h"

namespace qm {
namespace {

using vb::String;
using vb::Variant;

bool listed(uint32_t id) {
    const auto list = platform::processSnapshot(false);
    return list && std::any_of(list->begin(), list->end(), [&](auto& e) { return e.id == id; });
}

std::vector<uint32_t> idsOf(const Variant& list) {
    std::vector<uint32_t> out;
    if (!list.isArray()) return out;
    for (int32_t i = 0; i <= vb::UBound(list); ++i) out.push_back(uint32_t(vb::CLng(list.array().get(i))));
    return out;
}

class RealChildren : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(platform::testChildProgram().empty()) << "QM_TEST_CHILD_PROGRAM is not set";
#ifndef _WIN32
        prefix_ = u"qmt" + vb::fromUtf8(std::to_string(platform::currentProcessId())) + u"_";
#endif
    }
    // The name a test ends by.
    String name(vb::StringView base) const { return prefix_ + String(base); }
    String copy(vb::StringView base) { return platform::copyTestChild(folder_ / u"bin 程序", name(base)); }
    // Starts a child and waits until the listing shows it.
    uint32_t start(const String& program, std::vector<String> args = {}) {
        const uint32_t id = children_.start(program, std::move(args));
        if (id && !platform::waitUntil([&] { return listed(id); })) return 0;
        return id;
    }
    platform::TestFolder folder_;
    platform::ChildProcesses children_;
    String prefix_;
    MyClassEnvironment& env_ = myClassEnvironment();
};

TEST_F(RealChildren, ListedReadAndEndedByName) {
    const String chrome = copy(u"chrome.exe");
    ASSERT_FALSE(chrome.empty());
    const std::vector<String> args = {u"--remote-debugging-port=9222", u"--user-data-dir=C:\\my profile\\数据", u"中文"};
    const uint32_t debug = start(chrome, args);
    const uint32_t renderer = start(chrome, {u"--type=renderer"});
    ASSERT_TRUE(debug && renderer);
    const String image = name(u"chrome.exe");

    // The command lines: only the debugging one, and its arguments come back whole. They
    // may hold secrets, so they are compared and never printed.
    String arg = u"remote-debugging-port=9222", proc = image;
    const Variant lines = env_.get_Process进程启动参数(arg, 0, proc, 1);
    ASSERT_EQ(vb::UBound(lines), 0);
    const auto words = platform::splitArguments(lines.array().get(0).str());
    ASSERT_EQ(words.size(), args.size() + 1);
    EXPECT_TRUE(std::equal(args.begin(), args.end(), words.begin() + 1)) << "arguments differ";
    EXPECT_EQ(env_.get_Process进程启动参数(u"TYPE=RENDERER", 0, String(image), 2), Variant(true));
#ifdef _WIN32
    // The browser code asks exactly this.
    String none, empty;
    EXPECT_EQ(env_.get_Process进程启动参数(none, 6, empty, 2), Variant(true));
    EXPECT_EQ(empty, u"chrome.exe");
#endif

    // The lists: both, each with its path, in listing order.
    const Variant path = env_.get_Process进程_可筛选(String(image), 1, 1, 1);
    ASSERT_TRUE(path.isString());
    EXPECT_TRUE(vb::equalsIgnoreCase(path.str(), chrome)) << vb::toUtf8(path.str());
    EXPECT_TRUE(vb::equalsIgnoreCase(env_.get_Process进程_可筛选(String(image), 1, 1, 2).str(),
                                     chrome.substr(0, chrome.find_last_of(u'\\'))));
    const Variant three = env_.get_Process进程_可筛选(vb::UCase(image), 2, 1, 3);
    auto ids = idsOf(three.array().get(3));
    std::sort(ids.begin(), ids.end());
    auto expected = std::vector<uint32_t>{debug, renderer};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    const Variant all = env_.get_Process进程(String(image), 1, 0, 0);
    EXPECT_EQ(all.array().get(7), Variant(int32_t(2)));
    ids = idsOf(all.array().get(6));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, expected);
    for (int32_t i = 0; i <= 1; ++i)
        EXPECT_TRUE(vb::equalsIgnoreCase(all.array().get(5).array().get(i).str(), chrome));

    // Ended by the exact name: none runs when it answers.
    EXPECT_FALSE(env_.set_按进程名结束进程(String(image), 0, 1, 1));
    EXPECT_FALSE(listed(debug));
    EXPECT_FALSE(listed(renderer));

    // By a contained name: ended too, by id.
    const String driver = copy(u"chromedriver.exe");
    const uint32_t d1 = start(driver), d2 = start(driver);
    ASSERT_TRUE(d1 && d2);
    EXPECT_FALSE(env_.set_按进程名结束进程(name(u"CHROMEDRIV"), 0, 2, 1));
    EXPECT_FALSE(listed(d1));
    EXPECT_FALSE(listed(d2));
}

TEST_F(RealChildren, ModeEightWithThisProgramsNameEndsOnlyTheChildren) {
#ifndef _WIN32
    // Natively other checkouts' test programs share this name: the process world shows it.
    GTEST_SKIP() << "natively on the process world";
#else
    const String exe = platform::currentExecutablePath();
    const String image = exe.substr(exe.find_last_of(u"\\/") + 1);
    const String program = platform::copyTestChild(folder_ / u"same", image);
    ASSERT_FALSE(program.empty());
    const uint32_t a = start(program), b = start(program);
    ASSERT_TRUE(a && b);
    const Variant r = env_.get_Process进程(String(image), 1, 0, 8);
    EXPECT_GE(vb::CLng(r.array().get(7)), 3) << "this program and its two namesakes";
    EXPECT_FALSE(listed(a));
    EXPECT_FALSE(listed(b));
    EXPECT_TRUE(listed(platform::currentProcessId()));
#endif
}

}  // namespace
}  // namespace qm
