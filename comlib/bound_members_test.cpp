// The members that run the libraries' routines: only where the library's form differs, and
// the frame's part (defaults, result types, by-reference results). The routines themselves
// are tested in lib/.
#include <gtest/gtest.h>

#include <vector>

#include "comlib/my_dll.h"
#include "comlib/testing/dll_calls.h"
#include "lib/array/testing/array_test_util.h"
#include "lib/array/testing/test_fakes.h"
#include "lib/net/testing/http_fixture.h"
#include "platform/clock.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using testing::boundsOf;
using testing::loose;
using vb::Array;
using vb::Variant;

using testing::call;

TEST(BoundMembers, ARangeIsKeptWholeAndTextIsNotSplit) {
    auto o = MyDll::create();
    Variant range = rangeOf(testing::table({{1, 2}, {3, 4}}));
    std::vector<Variant> args{range};
    Variant v = call(*o, u"get_取一维simple", args);
    ASSERT_EQ(boundsOf(v), (testing::BoundsList{{0, 0}}));
    EXPECT_EQ(v.array().get(0).objectPtr(), range.objectPtr());
    EXPECT_EQ(args[0].objectPtr(), range.objectPtr());  // the caller's range is not replaced

    // ByVal1ByRef2 2 delivers into the caller's variable.
    args = {range, int32_t(1), int16_t(3), int16_t(1), int16_t(2)};
    EXPECT_TRUE(call(*o, u"get_取一维simple", args).isEmpty());
    ASSERT_TRUE(args[0].isArray());
    EXPECT_EQ(args[0].array().get(0).objectPtr(), range.objectPtr());

    // An array still goes through the library's extractor.
    EXPECT_EQ(loose(call(*o, u"get_取一维simple", {testing::table({{1, 2}, {3, 4}})})), "[1, 3]");

    v = call(*o, u"get_arr_传入数据数组化", {Variant(u"a,b,c")});
    EXPECT_EQ(loose(v), "['a,b,c']");
}

TEST(BoundMembers, ResultsHaveTheirDeclaredTypes) {
    auto o = MyDll::create();
    EXPECT_EQ(call(*o, u"arr_is_是否数组", {vb::vec({1})}), Variant(true));
    EXPECT_EQ(call(*o, u"arr_is_是否数组", {Variant(u"x")}), Variant(false));
    EXPECT_EQ(call(*o, u"arr_is_是否数组", {rangeOf(Variant(1))}), Variant(false));
    EXPECT_EQ(call(*o, u"arr_is_1维or2维", {testing::table({{1}})}), Variant(int16_t(2)));
    EXPECT_EQ(call(*o, u"arr_is_1维or2维", {rangeOf(Variant(1))}), Variant(int16_t(2)));
    EXPECT_EQ(call(*o, u"arr_is_1维or2维", {Variant(3)}), Variant(int16_t(0)));
    EXPECT_EQ(call(*o, u"arr_get_具体数组种类", {Variant()}), Variant(int16_t(-1)));
    // A Byte() result without bytes is an unallocated Byte(), not Empty.
    Variant bytes = call(*o, u"Base64Decode", {Variant(u"!!")});
    ASSERT_TRUE(bytes.isArray());
    EXPECT_EQ(bytes.array().elemType(), vb::vbByte);
    EXPECT_EQ(call(*o, u"get_change_BinaryToString", {Variant(vb::Array::bytes(std::vector<uint8_t>{0x41, 0x42}))}),
              Variant(u"AB"));
}

TEST(BoundMembers, ByReferenceResultsReachTheCaller) {
    auto o = MyDll::create();
    // Two pushes onto an Empty variable; a vector from 1 grows and keeps its bound.
    std::vector<Variant> args{Variant(), Variant(5)};
    EXPECT_TRUE(call(*o, u"myPush", args).isEmpty());
    args[1] = Variant(u"x");
    call(*o, u"myPush", args);
    EXPECT_EQ(loose(args[0]), "[5, 'x']");
    args = {testing::vecFrom(1, {1, 2}), Variant(3)};
    call(*o, u"myPush", args);
    EXPECT_EQ(boundsOf(args[0]), (testing::BoundsList{{1, 3}}));  // mended: the element is kept

    // The empty mark becomes "|^|" in the caller's variable too; a given mark is left alone.
    args = {Variant(u"|^|a|^|"), Variant(u"")};
    EXPECT_EQ(call(*o, u"get去除字符串首尾_双竖线", args), Variant(u"a"));
    EXPECT_EQ(args[1], Variant(u"|^|"));
    EXPECT_EQ(args[0], Variant(u"|^|a|^|"));
    args = {Variant(u"|^||^|a"), Variant(int16_t(5))};
    EXPECT_EQ(call(*o, u"get去除字符串首尾_双竖线", args), Variant(u"|^||^|a"));
    EXPECT_EQ(args[1], Variant(int16_t(5)));  // not assigned: keeps its value and type

    args = {Variant(u"QUJD=garbage")};
    call(*o, u"Base64Decode", args);
    EXPECT_EQ(args[0], Variant(u"QUJD"));
}

TEST(BoundMembers, MyReplaceDefaultsAndTheObjectMode) {
    auto o = MyDll::create();
    // Without `count` every occurrence goes (-1).
    EXPECT_EQ(call(*o, u"myReplace", {Variant(u"a-b-c"), Variant(u"-"), Variant(u"+")}), Variant(u"a+b+c"));
    EXPECT_EQ(call(*o, u"myReplace", {Variant(u"a-b-c"), Variant(u"-"), Variant(u"+"), int16_t(1), int16_t(1)}),
              Variant(u"a+b-c"));

    const Variant page(u"\"[{\\\"a\\\":1}]\"");  // "[{\"a\":1}]" as copied from a page
    // Mode 3 makes mode 2's replacements; returning them gives Empty, writing them back
    // writes the text.
    std::vector<Variant> args{page, Variant::missing(), Variant(u""), int16_t(1), int16_t(-1), int16_t(3)};
    EXPECT_TRUE(call(*o, u"myReplace", args).isEmpty());
    EXPECT_EQ(args[0], page);
    const Variant mode2 = call(*o, u"myReplace", {page, Variant::missing(), Variant(u""), int16_t(1), int16_t(-1), int16_t(2)});
    EXPECT_EQ(mode2, Variant(u"[{\"a\":1}]"));
    args = {page, Variant::missing(), Variant(u""), int16_t(1), int16_t(-1), int16_t(3), int16_t(2)};
    EXPECT_TRUE(call(*o, u"myReplace", args).isEmpty());
    EXPECT_EQ(args[0], mode2);
}

TEST(BoundMembers, TheRequestMemberPostsWithoutABodyByDefault) {
    net::testing::HttpFixture fixture;
    if (!fixture.available()) GTEST_SKIP() << "no local web server (QM_HTTP_FIXTURE)";
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock clockScope{clock};
    const vb::String host = u"dll." + net::testing::HttpFixture::uniqueDomain();
    fixture.putObject(host, u"ok.txt", "好的");
    const Variant url(u"https://" + host + u"/ok.txt");
    auto o = MyDll::create();

    // Only the address: a POST through client kind 1, the reply as text, no cookie.
    EXPECT_EQ(call(*o, u"a_POST_GET", {url}), Variant(u"好的"));
    EXPECT_EQ(call(*o, u"a_POST_GET", {url, int16_t(1), int16_t(1), Variant(u"2"), Variant(u"sid=7")}),
              Variant(u"好的"));
    const Variant bytes = call(*o, u"a_POST_GET", {url, Variant(u"2"), int16_t(2)});
    ASSERT_TRUE(bytes.isArray());
    EXPECT_EQ(bytes.array().elemType(), vb::vbByte);
    EXPECT_EQ(bytes.array().byteData().size(), 6u);
    EXPECT_EQ(clock.elapsedMs(), 0u);  // each reply was a 200: no status wait

    // Neither client kind sends a body with the POST; the cookie goes only where given.
    const auto log = fixture.requests(host);
    ASSERT_EQ(log.size(), 3u);
    for (size_t i : {0u, 1u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].method, u"POST");
        EXPECT_EQ(log[i].body, u"");
        EXPECT_EQ(log[i].header(u"Content-type"), u"application/json; charset=UTF-8");
    }
    EXPECT_FALSE(log[0].header(u"Cookie"));
    EXPECT_EQ(log[1].header(u"Cookie"), u"sid=7");
    EXPECT_EQ(log[2].method, u"GET");
}

TEST(BoundMembers, ArgumentsAreConvertedAndCheckedByTheFrame) {
    auto o = MyDll::create();
    // A number for a text parameter is its text; a text for an Integer parameter its number.
    EXPECT_EQ(call(*o, u"get_base64编解码", {Variant(12)}), Variant(u"MTI="));
    EXPECT_EQ(call(*o, u"get_base64编解码", {Variant(u"MTI="), Variant(u"2")}), Variant(u"12"));
    auto error = [&](vb::StringView name, std::vector<Variant> args) {
        return vb::errorOf([&] { return call(*o, name, args); });
    };
    EXPECT_EQ(error(u"get_base64编解码", {Variant(u"x"), Variant(u"two")}), vb::err::TypeMismatch);
    EXPECT_EQ(error(u"get_base64编解码", {Variant(u"x"), Variant(70000)}), vb::err::Overflow);
    EXPECT_EQ(error(u"get_base64编解码", {vb::vec({1})}), vb::err::TypeMismatch);
    EXPECT_EQ(error(u"get_base64编解码", {Variant(vb::null)}), vb::err::TypeMismatch);
    EXPECT_EQ(error(u"Base64Encode", {Variant(u"text")}), vb::err::TypeMismatch);
    EXPECT_EQ(error(u"get_base64编解码", {}), vb::err::ArgumentNotOptional);
    EXPECT_EQ(error(u"get_base64编解码", {Variant(u"x"), 1, 2}), vb::err::WrongNumberOfArguments);
    // A Missing in the middle takes the default.
    EXPECT_EQ(call(*o, u"get_string_取分隔符前后文本", {Variant(u"a;b"), Variant(u";"), Variant::missing(), int16_t(1)}),
              call(*o, u"get_string_取分隔符前后文本", {Variant(u"a;b"), Variant(u";"), int16_t(2)}));
}

}  // namespace
}  // namespace qm
