// The process snapshot sees this test program itself, on both systems.
#include "platform/processes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

vb::String lastPart(const vb::String& path) {
    return path.substr(path.find_last_of(u"\\/") + 1);
}

const platform::ProcessEntry* findId(const std::vector<platform::ProcessEntry>& list, uint32_t id) {
    auto it = std::find_if(list.begin(), list.end(), [&](auto& e) { return e.id == id; });
    return it == list.end() ? nullptr : &*it;
}

TEST(ProcessSnapshot, ListsThisProgramWithItsImageNameAndPath) {
    const vb::String exe = platform::currentExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_NE(exe.find_last_of(u"\\/"), vb::String::npos) << "a full path";

    const auto snapshot = platform::processSnapshot();
    ASSERT_TRUE(snapshot.has_value());
    const auto* self = findId(*snapshot, platform::currentProcessId());
    ASSERT_NE(self, nullptr);
    EXPECT_TRUE(vb::equalsIgnoreCase(self->imageName, lastPart(exe)));
    EXPECT_TRUE(vb::equalsIgnoreCase(self->fullPath, exe));
    EXPECT_NE(self->parentId, self->id);
}

TEST(ProcessSnapshot, WithoutFullPathsStillNamesEveryProcess) {
    const auto snapshot = platform::processSnapshot(false);
    ASSERT_TRUE(snapshot.has_value());
    ASSERT_GT(snapshot->size(), 1u);
    for (const auto& e : *snapshot) {
        EXPECT_TRUE(e.fullPath.empty());
        EXPECT_FALSE(e.imageName.empty()) << e.id;
        // A name, never a path.
        EXPECT_EQ(e.imageName.find_first_of(u"\\/"), vb::String::npos);
    }
    EXPECT_NE(findId(*snapshot, platform::currentProcessId()), nullptr);
}

}  // namespace

namespace {

TEST(ProcessSnapshot, FakeProcessesFollowTheRealOnes) {
    platform::addFakeProcess({4242424, 1, u"EXCEL.EXE", u"C:\\Office\\EXCEL.EXE"});
    const auto withPaths = platform::processSnapshot();
    const auto names = platform::processSnapshot(false);
    platform::clearFakeProcesses();
    const auto after = platform::processSnapshot(false);

    ASSERT_TRUE(withPaths && names && after);
    EXPECT_EQ(withPaths->back().imageName, u"EXCEL.EXE");
    EXPECT_EQ(withPaths->back().fullPath, u"C:\\Office\\EXCEL.EXE");
    EXPECT_EQ(names->back().id, 4242424u);
    EXPECT_TRUE(names->back().fullPath.empty());
    for (const auto& e : *after) EXPECT_NE(e.id, 4242424u);
}

}  // namespace
