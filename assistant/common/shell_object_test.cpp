/*
 * Drives the shared shell object through callByName against a recording launcher. It checks the
 * type name and that ensureShellObject returns the same variable and object. It also checks how a
 * command splits into program and arguments, that an exit code comes back only when waiting, and
 * the errors for a failed start and an unknown member.
 */
#include "assistant/common/shell_object.h"

#include <gtest/gtest.h>

#include "platform/launcher.h"
#include "runtime/error.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

TEST(ShellObject, RunStartsThroughTheLauncherAndAnswersTheExitCode) {
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher scope(launcher);
    // Every start reports success with exit code 3, which only the waited call returns.
    launcher.result = {true, 7, 3};

    vb::Variant& shell = ensureShellObject();
    EXPECT_EQ(vb::TypeName(shell), u"IWshShell3");
    EXPECT_EQ(&ensureShellObject(), &shell);
    const vb::Object* first = shell.object().get();

    std::vector<vb::Variant> args{vb::Variant(u"C:\\pkg\\mysql-connector.msi"), vb::Variant(1), vb::Variant(true)};
    EXPECT_EQ(vb::callByName(shell, u"run", vb::CallKind::Method, vb::Args(args)), vb::Variant(3));
    // The quoted path with a blank stays one program and "/q" its argument; without style or wait
    // it runs in style 1 unwaited and answers 0.
    std::vector<vb::Variant> one{vb::Variant(u"\"C:\\a b\\setup.exe\" /q")};
    EXPECT_EQ(vb::callByName(shell, u"Run", vb::CallKind::Method, vb::Args(one)), vb::Variant(0));
    ASSERT_EQ(launcher.requests.size(), 2u);
    EXPECT_EQ(launcher.requests[0], (platform::LaunchRequest{u"C:\\pkg\\mysql-connector.msi", {}, 1, true}));
    EXPECT_EQ(launcher.requests[1], (platform::LaunchRequest{u"C:\\a b\\setup.exe", {u"/q"}, 1, false}));

    // An empty result reports no start, so Run raises.
    launcher.result = {};
    EXPECT_EQ(vb::errorOf([&] { vb::callByName(shell, u"Run", vb::CallKind::Method, vb::Args(args)); }), -2147024894);
    EXPECT_EQ(vb::errorOf([&] { vb::callByName(shell, u"Exec", vb::CallKind::Method, vb::Args(args)); }), 438);
    // A raised error leaves the first object in place.
    EXPECT_EQ(ensureShellObject().object().get(), first);
}

}  // namespace
}  // namespace qm
