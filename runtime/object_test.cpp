#include "runtime/object.h"

#include <gtest/gtest.h>

#include "runtime/members.h"
#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace vb {
namespace {

// A class of ours with a property, a method with a by-reference argument and a default.
class Counter : public Object {
public:
    String typeName() const override { return u"Counter"; }
    Variant invoke(StringView name, CallKind kind, Args args) override {
        static const MemberTable<Counter> table = [] {
            MemberTable<Counter> t;
            t.add(u"Value", [](Counter& c, CallKind k, Args a) -> Variant {
                if (k == CallKind::Let) {
                    c.value = a.back().lng();
                    return {};
                }
                return c.value;
            });
            t.add(u"Bump", [](Counter& c, CallKind, Args a) -> Variant {
                c.value += argAt(a, 1).isMissing() ? 1 : argAt(a, 1).lng();
                a[0] = c.value;  // by-reference result
                return {};
            });
            t.add(u"", [](Counter& c, CallKind, Args) -> Variant { return c.value; });
            return t;
        }();
        return table.dispatch(*this, name, kind, args);
    }
    int32_t value = 0;
};

TEST(Object, MembersAreFoundByNameIgnoringCase) {
    Variant c(makeRef<Counter>());
    callByName(c, u"VALUE", CallKind::Let, {Variant(5)});
    EXPECT_EQ(callByName(c, u"value", CallKind::Get, {}), Variant(5));
    EXPECT_EQ(callByName(c, u"", CallKind::Get, {}), Variant(5)) << "default member";
}

TEST(Object, ByReferenceArgumentsAreWrittenBack) {
    Variant c(makeRef<Counter>());
    Variant args[] = {Variant(), Variant(3)};
    callByName(c, u"Bump", CallKind::Method, args);
    EXPECT_EQ(args[0], Variant(3));
    Variant one[] = {Variant()};
    callByName(c, u"Bump", CallKind::Method, one);
    EXPECT_EQ(one[0], Variant(4)) << "an omitted optional argument reads as Missing";
}

TEST(Object, CallErrorsAreVbs) {
    Variant c(makeRef<Counter>());
    EXPECT_EQ(errorOf([&] { callByName(c, u"Nope", CallKind::Get, {}); }), 438);
    EXPECT_EQ(errorOf([&] { callByName(Variant::nothing(), u"Value", CallKind::Get, {}); }), 91);
    EXPECT_EQ(errorOf([&] { callByName(Variant(1), u"Value", CallKind::Get, {}); }), 424);
}

TEST(Error, DescriptionsAreTheZhCnHostsOnes) {
    EXPECT_EQ(Error(13).description(), u"类型不匹配");
    EXPECT_EQ(Error(6).description(), u"溢出");
    EXPECT_EQ(Error(9).description(), u"下标越界");
    EXPECT_EQ(Error(1234).description(), u"应用程序定义的错误或对象定义的错误");
    EXPECT_EQ(Error(5, u"自定义").description(), u"自定义");
}

TEST(Utf8, RoundTripsAndReplacesInvalidSequences) {
    EXPECT_EQ(fromUtf8("a中𝄞"), u"a中𝄞");
    EXPECT_EQ(toUtf8(u"a中𝄞"), "a中𝄞");
    EXPECT_EQ(fromUtf8("\xFF" "a"), u"\uFFFDa");
    EXPECT_EQ(fromUtf8("\xE4\xB8"), u"\uFFFD\uFFFD");
    EXPECT_EQ(toUtf8(String(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vb
