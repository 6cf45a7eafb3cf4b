// The library's registration member: the shared registrar (which has its own tests) reached
// by name with the library's defaults.
#include <gtest/gtest.h>

#include "comlib/my_dll.h"
#include "comlib/testing/dll_calls.h"
#include "platform/elevated.h"

namespace qm {
namespace {

using testing::call;
using vb::String;
using vb::Variant;

TEST(RegistrationMember, StartsRegsvr32ElevatedWithThePathAsOneArgumentAndReturnsAtOnce) {
    const String odd = u"C:\\my libs & more\\a|b Veldra.dll";
    const struct {
        std::vector<Variant> args;
        Variant result;
        std::vector<String> arguments;  // none: nothing started
    } rows[] = {
        {{}, Variant(true), {u"/s", u"C:\\.zolv\\Veldra.dll"}},
        {{Variant(odd)}, Variant(true), {u"/s", odd}},
        {{Variant(odd), Variant(int16_t(2))}, Variant(false), {u"/u", u"/s", odd}},
        {{Variant::missing(), Variant(int16_t(3))}, Variant(), {}},
    };
    for (const auto& r : rows) {
        platform::RecordingElevatedStarter starter;
        platform::ScopedElevatedStarter scope(starter);
        auto o = MyDll::create();
        // The starts are never settled: the member does not wait for them.
        EXPECT_EQ(call(*o, u"get_注册Dll文件", std::vector<Variant>(r.args)), r.result);
        if (r.arguments.empty()) {
            EXPECT_TRUE(starter.requests.empty());
            continue;
        }
        ASSERT_EQ(starter.requests.size(), 1u);
        EXPECT_TRUE(starter.requests[0].program.ends_with(u"regsvr32.exe"));
        EXPECT_EQ(starter.requests[0].arguments, r.arguments);
    }
}

}  // namespace
}  // namespace qm
