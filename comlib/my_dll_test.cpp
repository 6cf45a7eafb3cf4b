// The frame of MyDll: properties, names, argument handling and creation by ProgID.
#include "comlib/my_dll.h"

#include <gtest/gtest.h>

#include <vector>

#include "comlib/testing/interface_names.h"
#include "lib/net/testing/http_fixture.h"
#include "platform/clock.h"
#include "platform/com.h"
#include "platform/dialogs.h"
#include "platform/elevated.h"
#include "runtime/dictionary.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using vb::CallKind;
using vb::Variant;

Variant call(MyDll& o, vb::StringView name, std::vector<Variant> args = {}) {
    return o.invoke(name, CallKind::Method, vb::Args(args));
}

TEST(MyDllFrame, ANewObjectHasEveryPropertyEmpty) {
    auto o = MyDll::create();
    EXPECT_EQ(o->typeName(), u"MyDll");
    EXPECT_EQ(o->invoke(u"hConnection", CallKind::Get, {}), Variant(int32_t(0)));
    for (auto name : {u"cd", u"ed", u"xls_dll", u"xls", u"conn", u"rst"})
        EXPECT_TRUE(o->invoke(name, CallKind::Get, {}).isNothing()) << vb::toUtf8(name);
    EXPECT_EQ(o->invoke(u"sql_rst", CallKind::Get, {}), Variant(u""));
    EXPECT_EQ(o->invoke(u"table", CallKind::Get, {}), Variant(u""));
    EXPECT_EQ(o->invoke(u"浏览器控制", CallKind::Get, {}), Variant(false));
}

TEST(MyDllFrame, PropertiesStoreWhatIsAssignedConvertedToTheirType) {
    auto o = MyDll::create();
    std::vector<Variant> v{Variant(u"42")};
    o->invoke(u"HCONNECTION", CallKind::Let, vb::Args(v));
    EXPECT_EQ(o->hConnection, 42);
    v = {Variant(int16_t(7))};
    o->invoke(u"table", CallKind::Let, vb::Args(v));
    EXPECT_EQ(o->invoke(u"Table", CallKind::Get, {}), Variant(u"7"));
    v = {Variant(int32_t(1))};
    o->invoke(u"浏览器控制", CallKind::Let, vb::Args(v));
    EXPECT_EQ(o->浏览器控制, true);

    // An object is stored as the reference, by Set and by a plain put alike.
    Variant d(vb::Dictionary::create());
    v = {d};
    o->invoke(u"cd", CallKind::Set, vb::Args(v));
    EXPECT_EQ(o->invoke(u"cd", CallKind::Get, {}).objectPtr(), d.objectPtr());
    v = {d};
    o->invoke(u"conn", CallKind::Let, vb::Args(v));
    EXPECT_EQ(o->conn.objectPtr(), d.objectPtr());
    v = {Variant::nothing()};
    o->invoke(u"cd", CallKind::Set, vb::Args(v));
    EXPECT_TRUE(o->cd.isNothing());

    // What a property cannot hold is the caller's mistake, and the property keeps its value.
    auto put = [&](vb::StringView name, Variant value) {
        std::vector<Variant> a{std::move(value)};
        return vb::errorOf([&] { return o->invoke(name, CallKind::Let, vb::Args(a)); });
    };
    EXPECT_EQ(put(u"cd", Variant(u"text")), vb::err::TypeMismatch);
    EXPECT_EQ(put(u"hConnection", Variant(u"x")), vb::err::TypeMismatch);
    EXPECT_EQ(put(u"hConnection", Variant(1e12)), vb::err::Overflow);
    EXPECT_EQ(put(u"table", vb::anArray()), vb::err::TypeMismatch);
    EXPECT_EQ(o->hConnection, 42);
    EXPECT_EQ(vb::errorOf([&] { return o->invoke(u"table", CallKind::Let, {}); }),
              vb::err::WrongNumberOfArguments);
}

TEST(MyDllFrame, EveryDeclaredNameIsKnownAndOthersAreNot) {
    auto o = MyDll::create();
    // A declared method that this build does not answer raises 438 like an unknown name;
    // the frame tells them apart by the table.
    for (auto name : testing::kMethodNames) EXPECT_TRUE(o->knows(name)) << vb::toUtf8(name);
    for (auto name : testing::kPropertyNames) EXPECT_TRUE(o->knows(name)) << vb::toUtf8(name);
    EXPECT_TRUE(o->knows(u"MYPUSH"));
    EXPECT_TRUE(o->knows(u"Get_Base64编解码"));
    EXPECT_FALSE(o->knows(u"myPush2"));
    EXPECT_FALSE(o->knows(u""));
    EXPECT_EQ(vb::errorOf([&] { return call(*o, u"noSuchMember"); }), vb::err::NoSuchMember);
}

TEST(MyDllFrame, MethodsThisBuildDoesNotAnswerRaise438) {
    auto o = MyDll::create();
    int called = 0;
    for (size_t n = 1; n <= testing::kMethodNames.size(); ++n) {
        bool answers = false;
        for (auto c : testing::kCalledMethods) answers = answers || c.number == int(n);
        if (answers) {
            ++called;
            continue;
        }
        EXPECT_EQ(vb::errorOf([&] { return call(*o, testing::kMethodNames[n - 1]); }), vb::err::NoSuchMember)
            << n;
    }
    EXPECT_EQ(called, int(testing::kCalledMethods.size()));
}

TEST(MyDllFrame, EveryMethodThisBuildAnswersRunsWithItsRequiredArguments) {
    auto o = MyDll::create();
    // The request member's failed request ends with its status wait: on a test clock.
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock clockScope{clock};
    platform::setScriptedDialogs(true);  // boxes are answered, never shown
    net::testing::HttpFixture web;       // the web services' example.com hosts answer locally
    platform::RecordingElevatedStarter registrations;  // the registration member starts no regsvr32
    platform::ScopedElevatedStarter registrationScope{registrations};
    for (auto c : testing::kCalledMethods) {
        // A text that every parameter type takes ("1" is a number, a truth value and a
        // text); the one Byte() parameter gets bytes.
        std::vector<Variant> args(size_t(c.required), Variant(u"1"));
        if (c.number == 64) args[0] = Variant(vb::Array::bytes(std::vector<uint8_t>{1, 2}));
        const auto name = testing::kMethodNames[size_t(c.number - 1)];
        EXPECT_EQ(vb::errorOf([&] { return call(*o, name, args); }), 0) << vb::toUtf8(name);
        if (c.required > 0) {  // and leaving a required one out is the caller's mistake
            EXPECT_EQ(vb::errorOf([&] { return call(*o, name, {}); }), vb::err::ArgumentNotOptional)
                << vb::toUtf8(name);
        }
    }
    platform::resetDialogs();
}

TEST(MyDllFrame, IsCreatableByProgIdOnlyAfterRegistration) {
    EXPECT_EQ(vb::errorOf([] { return platform::createObject(u"Veldra.MyDll"); }), vb::err::CannotCreateObject);
    registerMyDllClass();
    Variant a = platform::createObject(u"veldra.mydll");
    Variant b = platform::createObject(u"Veldra.MyDll");
    unregisterMyDllClass();
    ASSERT_TRUE(a.isObject());
    EXPECT_EQ(vb::TypeName(a), u"MyDll");
    EXPECT_NE(a.objectPtr(), b.objectPtr());  // objects share nothing
    EXPECT_EQ(vb::errorOf([] { return platform::createObject(u"Veldra.MyDll"); }), vb::err::CannotCreateObject);
}

}  // namespace
}  // namespace qm
