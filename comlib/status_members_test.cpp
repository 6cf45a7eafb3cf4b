// The process test and the status box, called by name.
#include <gtest/gtest.h>

#include <vector>

#include "comlib/my_dll.h"
#include "comlib/testing/dll_calls.h"
#include "platform/dialogs.h"
#include "platform/processes.h"
#include "platform/testing/test_child.h"
#include "platform/testing/test_folder.h"

namespace qm {
namespace {

using testing::call;
using vb::Variant;

// True while the process listing shows the id. A system with no listing counts as not listed.
bool listed(uint32_t id) {
    const auto list = platform::processSnapshot(false);
    if (!list) return false;
    for (const auto& p : *list)
        if (p.id == id) return true;
    return false;
}

// The fake process table stands in for the system until the service is set back to null at the
// end, so later tests see the real listing again.
TEST(ProcessExists, ComparesImageNamesExactlyAndFillsAnEmptyName) {
    platform::ProcessWorld world;
    platform::setProcessService(&world);
    world.add({10, 1, u"EXCEL.EXE", u"", std::nullopt});
    world.add({11, 1, u"chrome.exe", u"", std::nullopt});
    auto o = MyDll::create();
    struct Row {
        const char16_t* name;
        bool found;
    } rows[] = {{u"chrome.exe", true}, {u"CHROME.EXE", false}, {u"chrome", false},
                {u"chrome.exe ", false}, {u"EXCEL.EXE", true}, {u"excel.exe", false}};
    // The name is matched whole and with case: no extension is added and no blanks are trimmed.
    for (auto r : rows) EXPECT_EQ(call(*o, u"判断进程是否存在", {Variant(r.name)}), Variant(r.found)) << vb::toUtf8(r.name);

    // An empty name becomes "chrome.exe" and is written back into the caller's argument, whether
    // or not such a process is running.
    std::vector<Variant> args{Variant(u"")};
    EXPECT_EQ(call(*o, u"判断进程是否存在", args), Variant(true));
    EXPECT_EQ(args[0], Variant(u"chrome.exe"));
    world.remove(11);
    args = {Variant(u"")};
    EXPECT_EQ(call(*o, u"判断进程是否存在", args), Variant(false));
    EXPECT_EQ(args[0], Variant(u"chrome.exe"));

    // A system that gives no listing finds nothing.
    world.setAvailable(false);
    EXPECT_EQ(call(*o, u"判断进程是否存在", {Variant(u"EXCEL.EXE")}), Variant(false));
    platform::setProcessService(nullptr);
}

TEST(ProcessExists, SeesARealProcessUntilItEnds) {
    ASSERT_FALSE(platform::testChildProgram().empty()) << "QM_TEST_CHILD_PROGRAM is not set";
    // Natively the listing is the whole machine's: the name carries this process's id.
#ifdef _WIN32
    const vb::String image = u"chrome.exe";
#else
    const vb::String image = u"qmt" + vb::fromUtf8(std::to_string(platform::currentProcessId())) + u"_chrome.exe";
#endif
    platform::TestFolder folder;
    const vb::String program = platform::copyTestChild(folder / u"bin", image);
    ASSERT_FALSE(program.empty());
    platform::ChildProcesses children;
    const uint32_t id = children.start(program);
    ASSERT_NE(id, 0u);
    // A new process may not show in a snapshot at once, so the test waits for it; it waits again
    // after ending it.
    ASSERT_TRUE(platform::waitUntil([&] { return listed(id); }));

    auto o = MyDll::create();
    EXPECT_EQ(call(*o, u"判断进程是否存在", {Variant(image)}), Variant(true));
    children.endAll();
    ASSERT_TRUE(platform::waitUntil([&] { return !listed(id); }));
    EXPECT_EQ(call(*o, u"判断进程是否存在", {Variant(image)}), Variant(false));
}

TEST(StatusReport, ShowsTheReleaseAndBrowserControlInModeOneOnly) {
    platform::resetDialogs();
    // Scripted dialogs record each box instead of waiting for a user; resetting clears that record
    // before and after.
    platform::setScriptedDialogs(true);
    auto o = MyDll::create();
    // With no argument, the mode is still taken as 1 and a box appears while the flag is false.
    // That is why two boxes are expected and the first one reads "false".
    EXPECT_TRUE(call(*o, u"get_检测报告", {}).isEmpty());
    o->浏览器控制 = true;
    EXPECT_TRUE(call(*o, u"get_检测报告", {Variant(int16_t(1))}).isEmpty());
    EXPECT_TRUE(call(*o, u"get_检测报告", {Variant(int16_t(0))}).isEmpty());
    EXPECT_TRUE(call(*o, u"get_检测报告", {Variant(int16_t(2))}).isEmpty());

    const auto shown = platform::shownDialogs();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& box : shown) {
        EXPECT_EQ(box.kind, platform::ShownDialog::Kind::MessageBox);
        EXPECT_EQ(box.title, u"检测报告");
        EXPECT_EQ(box.buttons, platform::vbOKOnly);
    }
    EXPECT_EQ(shown[0].prompt, u"1、dll更新日期：20230828\n2、浏览器控制：false");
    // The member writes "true " with a trailing blank, and the prompt must match it exactly.
    EXPECT_EQ(shown[1].prompt, u"1、dll更新日期：20230828\n2、浏览器控制：true ");
    platform::resetDialogs();
}

}  // namespace
}  // namespace qm
