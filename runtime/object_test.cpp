/*
 * Checks the late-bound call path through two small Object subclasses that answer invoke from a
 * MemberTable built once per class. The tests call them through callByName or invoke directly and
 * check name matching, the default member, by-reference write-back, the VB error numbers for bad
 * targets, and how property reads and assignments split between getter and setter. Two further
 * tests fix the error descriptions and the UTF-8 conversions.
 */
#include "runtime/object.h"

#include <gtest/gtest.h>

#include <vector>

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
        // Built on the first call, by C++ static-local initialisation, and shared by every
        // Counter.
        static const MemberTable<Counter> table = [] {
            MemberTable<Counter> t;
            t.add(u"Value", [](Counter& c, CallKind k, Args a) -> Variant {
                if (k == CallKind::Let) {
                    // Let puts the assigned value last, so back() picks it whatever precedes it.
                    c.value = a.back().lng();
                    return {};
                }
                return c.value;
            });
            t.add(u"Bump", [](Counter& c, CallKind, Args a) -> Variant {
                // Slot 0 is the by-reference output and slot 1 the optional step, 1 when absent:
                // from 0, {Empty, 3} gives 3, then {Empty} adds 1 for 4.
                c.value += argAt(a, 1).isMissing() ? 1 : argAt(a, 1).lng();
                a[0] = c.value;  // by-reference result
                return {};
            });
            // The empty name registers the default member.
            t.add(u"", [](Counter& c, CallKind, Args) -> Variant { return c.value; });
            return t;
        }();
        return table.dispatch(*this, name, kind, args);
    }
    int32_t value = 0;
};

TEST(Object, MembersAreFoundByNameIgnoringCase) {
    Variant c(makeRef<Counter>());
    // Braced arguments take the initializer_list overload, which copies them first.
    callByName(c, u"VALUE", CallKind::Let, {Variant(5)});
    EXPECT_EQ(callByName(c, u"value", CallKind::Get, {}), Variant(5));
    EXPECT_EQ(callByName(c, u"", CallKind::Get, {}), Variant(5)) << "default member";
}

TEST(Object, ByReferenceArgumentsAreWrittenBack) {
    Variant c(makeRef<Counter>());
    Variant args[] = {Variant(), Variant(3)};
    // A plain array converts to the Args span, so the callee's write into slot 0 lands in args[0].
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

// A class whose one property is written with MemberTable::property: read through a member
// function, assigned through a setter that refuses a negative level.
class Gauge : public Object {
public:
    String typeName() const override { return u"Gauge"; }
    Variant invoke(StringView name, CallKind kind, Args args) override {
        static const MemberTable<Gauge> table = [] {
            MemberTable<Gauge> t;
            // The setter counts every run before it checks the value, so a refused assignment
            // still counts once.
            t.property(u"Level", &Gauge::level, [](Gauge& g, const Variant& v) {
                ++g.assignments;
                if (v.lng() < 0) raise(err::InvalidProcedureCall);
                g.level_ = v.lng();
            });
            return t;
        }();
        return table.dispatch(*this, name, kind, args);
    }
    int32_t level() const { return level_; }
    int assignments = 0;

private:
    int32_t level_ = 7;
};

TEST(Object, PropertiesReadAndAssignThroughTheirTwoHalves) {
    struct Case {
        const char* what;
        CallKind kind;
        std::vector<Variant> args;
        Variant answer;  // what the call returns when it raises nothing
        int32_t error;
        int32_t levelAfter;
        int assignments;  // times the setter ran
    };
    const Case cases[] = {
        {"a read answers the getter", CallKind::Get, {}, Variant(7), 0, 7, 0},
        {"a call without assignment reads", CallKind::Method, {}, Variant(7), 0, 7, 0},
        {"Let assigns and answers Empty", CallKind::Let, {Variant(3)}, Variant(), 0, 3, 1},
        {"Set assigns too", CallKind::Set, {Variant(4)}, Variant(), 0, 4, 1},
        {"the assigned value is the last argument", CallKind::Let, {Variant(9), Variant(5)}, Variant(), 0, 5, 1},
        {"an assignment without a value", CallKind::Let, {}, Variant(), err::ArgumentNotOptional, 7, 0},
        {"the setter's refusal reaches the caller", CallKind::Let, {Variant(-1)}, Variant(), err::InvalidProcedureCall, 7, 1},
    };
    for (const auto& c : cases) {
        // A fresh Gauge per case starts at level 7 with no assignments, so the cases stay
        // independent.
        auto gauge = makeRef<Gauge>();
        std::vector<Variant> args = c.args;
        Variant answer(u"not returned");
        // The lowercase name against the table's Level also exercises case-insensitive lookup;
        // answer keeps its sentinel text when invoke raises.
        EXPECT_EQ(errorOf([&] { answer = gauge->invoke(u"level", c.kind, args); }), c.error) << c.what;
        if (!c.error) {
            EXPECT_EQ(answer, c.answer) << c.what;
        }
        EXPECT_EQ(gauge->level(), c.levelAfter) << c.what;
        EXPECT_EQ(gauge->assignments, c.assignments) << c.what;
    }
}

// An unknown number such as 1234 gets the generic text, and an explicit description overrides the
// standard one.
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
    // Each invalid or truncated sequence is expected to give U+FFFD, and a lone surrogate encodes
    // as the replacement character.
    EXPECT_EQ(fromUtf8("\xFF" "a"), u"\uFFFDa");
    EXPECT_EQ(fromUtf8("\xE4\xB8"), u"\uFFFD\uFFFD");
    EXPECT_EQ(toUtf8(String(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vb
