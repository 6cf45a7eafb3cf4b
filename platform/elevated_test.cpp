/*
 * Tests the elevated-start API in three ways. An ElevatedStart reports nothing until it settles,
 * and it settles only once. A recording starter installed for a scope takes requests in place of
 * the system's starter, and each request settles only when the test tells it to. The system's
 * starter returns at once and settles later, with the program's exit code or with an error.
 */
#include "platform/elevated.h"

#include <gtest/gtest.h>

#include "platform/testing/test_child.h"
#include "platform/testing/test_folder.h"

namespace platform {
namespace {

TEST(Elevated, AStartSettlesOnceAndTellsNothingBefore) {
    ElevatedStart s;
    EXPECT_FALSE(s.settled());
    EXPECT_FALSE(s.wait(10));
    EXPECT_FALSE(s.outcome().ran);
    EXPECT_FALSE(s.outcome().error);
    // Only the first settle counts. The second one, with an I/O error and no exit code, changes
    // nothing, so the outcome still shows ran, exit code 3 and no error.
    s.settle({true, 3, {}});
    s.settle({false, std::nullopt, std::make_error_code(std::errc::io_error)});
    EXPECT_TRUE(s.wait(0));
    EXPECT_TRUE(s.outcome().ran);
    EXPECT_EQ(s.outcome().exitCode, 3);
    EXPECT_FALSE(s.outcome().error);
}

TEST(Elevated, ARecordingStarterTakesThePlaceOfTheSystemsAndSettlesWhenTold) {
    RecordingElevatedStarter rec;
    ElevatedStartRef first, second;
    {
        ScopedElevatedStarter scope(rec);
        first = startElevated({u"C:\\Windows\\system32\\regsvr32.exe", {u"/s", u"C:\\a b\\x.dll"}, kWindowNormal});
        second = startElevated({u"C:\\x.exe", {}, kWindowHidden});
    }
    ASSERT_EQ(rec.requests.size(), 2u);
    EXPECT_EQ(rec.requests[0].arguments, (std::vector<vb::String>{u"/s", u"C:\\a b\\x.dll"}));
    EXPECT_FALSE(first->settled());
    // finish and decline pick a request by its index in rec.requests. They work after the scope
    // has ended, and the handles returned earlier still see the result.
    rec.finish(0, 5);
    rec.decline(1);
    EXPECT_EQ(first->outcome().exitCode, 5);
    EXPECT_FALSE(second->outcome().ran);
    EXPECT_EQ(second->outcome().error.value(), kElevationDeclined);
}

// The system's starter returns before the program ends and settles with its exit code; a
// program that cannot start settles with an error.
TEST(Elevated, TheSystemsStartReturnsAtOnceAndSettlesWhenTheProgramEnds) {
    TestFolder folder;
    const vb::String program = copyTestChild(folder.path() + u"\\with blank", u"slow.exe", u"sleep 1\nexit 7");
    ASSERT_FALSE(program.empty());
    const ElevatedStartRef s = startElevated({program, {}, kWindowHidden});
    EXPECT_FALSE(s->settled());
    ASSERT_TRUE(s->wait(30000));
    EXPECT_TRUE(s->outcome().ran);
    EXPECT_EQ(s->outcome().exitCode, 7);

    // A program that is missing does not fail the call itself. It settles like any other start,
    // with ran false and an error set.
    const ElevatedStartRef missing = startElevated({folder.path() + u"\\no such.exe", {}, kWindowHidden});
    ASSERT_TRUE(missing->wait(30000));
    EXPECT_FALSE(missing->outcome().ran);
    EXPECT_TRUE(missing->outcome().error);
}

}  // namespace
}  // namespace platform
