/*
 * Each mode is run against a recording starter in place of the real elevated launch, checking the
 * returned result, the exact launch request and that the start handed back is the recorder's own.
 * Modes 0 and 3 must record nothing.
 */
#include "lib/environment/library_registration.h"

#include <gtest/gtest.h>

#include "platform/system_info.h"

namespace qm {
namespace {

TEST(LibraryRegistration, StartsTheSystemsRegsvr32ElevatedWithThePathAsOneArgument) {
    const vb::String tool = platform::systemFolder() + u"\\regsvr32.exe";
    // The blanks make the path a test that it arrives as one argument, unsplit.
    const vb::String blanks = u"C:\\Program Files\\a b\\Veldra.dll";
    const struct {
        int16_t mode;
        vb::Variant result;
        std::vector<vb::String> arguments;  // none: nothing started
    } rows[] = {
        {1, vb::Variant(true), {u"/s", blanks}},
        {2, vb::Variant(false), {u"/u", u"/s", blanks}},
        {3, vb::Variant(), {}},
        {0, vb::Variant(), {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode);
        // A fresh recorder per row, so each row sees only its own requests.
        platform::RecordingElevatedStarter starter;
        platform::ScopedElevatedStarter scope(starter);
        const RegistrationStart s = startLibraryRegistration(blanks, r.mode);
        EXPECT_EQ(s.result, r.result);
        if (r.arguments.empty()) {
            EXPECT_TRUE(starter.requests.empty());
            EXPECT_FALSE(s.start);
            continue;
        }
        ASSERT_EQ(starter.requests.size(), 1u);
        EXPECT_EQ(starter.requests[0], (platform::LaunchRequest{tool, r.arguments, platform::kWindowNormal, false}));
        EXPECT_EQ(s.start, starter.starts[0]);
    }

    // With no arguments the defaults apply: mode 1 and the header's library file.
    platform::RecordingElevatedStarter starter;
    platform::ScopedElevatedStarter scope(starter);
    EXPECT_EQ(get_注册Dll文件(), vb::Variant(true));
    ASSERT_EQ(starter.requests.size(), 1u);
    EXPECT_EQ(starter.requests[0].arguments, (std::vector<vb::String>{u"/s", u"C:\\.zolv\\Veldra.dll"}));
}

}  // namespace
}  // namespace qm
