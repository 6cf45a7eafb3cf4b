// The process lists over the running processes: this test program itself, and names no
// process has.
#include <gtest/gtest.h>

#include "lib/environment/my_class_environment.h"
#include "platform/processes.h"
#include "runtime/text.h"
#include "runtime/variant.h"

namespace qm {
namespace {

using vb::String;
using vb::Variant;

String ownImage() {
    const String path = platform::currentExecutablePath();
    return path.substr(path.find_last_of(u"\\/") + 1);
}

TEST(ProcessLists, ThisProgramByItsName) {
    MyClassEnvironment& env = myClassEnvironment();
    const String image = ownImage();
    // Equal ignoring case; a text given overrides the code.
    const Variant path = env.get_Process进程_可筛选(vb::UCase(image), 1, 1, 1);
    ASSERT_TRUE(path.isString());
    EXPECT_TRUE(vb::equalsIgnoreCase(path.str().substr(path.str().find_last_of(u"\\/") + 1), image));
    const Variant folder = env.get_Process进程_可筛选(String(image), 1, 1, 2);
    EXPECT_EQ(folder.str(), path.str().substr(0, path.str().find_last_of(u"\\/")));
    // Contains, case ignored.
    String fragment = vb::UCase(image.substr(1, image.size() - 2));
    EXPECT_TRUE(env.get_Process进程_可筛选(fragment, 2, 0 + 1, 1).isString());
    // All of them: this process's id is among the ids.
    const Variant lists = env.get_Process进程_可筛选(String(image), 1, 1, 3);
    ASSERT_EQ(vb::LBound(lists), 1);
    const Variant ids = lists.array().get(3);
    bool mine = false;
    for (int32_t i = 0; i <= vb::UBound(ids); ++i)
        mine = mine || ids.array().get(i) == Variant(int32_t(platform::currentProcessId()));
    EXPECT_TRUE(mine);
    EXPECT_EQ(vb::UBound(lists.array().get(1)), vb::UBound(ids));
    // Code 0: every process, whatever the text says.
    const Variant all = env.get_Process进程_可筛选(u"no-such-name.exe", 1, 0, 3);
    EXPECT_GE(vb::UBound(all.array().get(1)), vb::UBound(ids));
}

TEST(ProcessLists, NothingRunning) {
    MyClassEnvironment& env = myClassEnvironment();
    EXPECT_EQ(env.get_Process进程_可筛选(u"qm-no-such-process.exe", 1, 1, 1), Variant());
    EXPECT_EQ(env.get_Process进程_可筛选(u"qm-no-such-process.exe", 2, 1, 2), Variant());
    EXPECT_EQ(env.get_Process进程_可筛选(u"qm-no-such-process.exe", 1, 1, 3),
              Variant(vb::Array::vector({Variant(), Variant(), Variant()}, 1)));
    // Another matching mode runs no query.
    EXPECT_EQ(env.get_Process进程_可筛选(ownImage(), 3, 1, 1), Variant());
    EXPECT_EQ(env.get_Process进程_可筛选(ownImage(), 1, 1, 4), Variant());
    // An empty text takes the code's name, in the caller's variable.
    const struct {
        int32_t code;
        const char16_t* name;
    } codes[] = {{1, u"chrome.exe"}, {5, u"msedge.exe"}, {6, u"opera.exe"}, {7, u"360chrome.exe"},
                 {8, u"firefox.exe"}, {9, u"iexplore.exe"}, {0, u""}};
    for (const auto& c : codes) {
        String text;
        env.get_Process进程_可筛选(text, 1, c.code, 7);
        EXPECT_EQ(text, c.name);
    }
}

}  // namespace
}  // namespace qm
