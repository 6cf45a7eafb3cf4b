#include "platform/com.h"

#include <gtest/gtest.h>

#include "runtime/variant.h"

namespace {

// The browser component's list has no COM class on Linux: it is built in.
TEST(PosixCreateObject, BuiltInClasses) {
    for (const char16_t* progId : {u"Selenium.List", u"selenium.list"}) {
        const vb::Variant list = platform::createObject(progId);
        EXPECT_EQ(vb::TypeName(list), u"List");
        vb::callByName(list, u"Add", vb::CallKind::Method, {vb::Variant(u"a")});
        EXPECT_EQ(vb::callByName(list, u"Count", vb::CallKind::Get, {}), vb::Variant(int32_t(1)));
    }
    EXPECT_EQ(vb::TypeName(platform::createObject(u"scripting.dictionary")), u"Dictionary");
}

}  // namespace
