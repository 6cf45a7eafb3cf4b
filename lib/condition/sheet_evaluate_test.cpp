// Worksheet-style functions and the worksheet-expression evaluator, without a host and on
// a fake host.
#include <gtest/gtest.h>

#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"
#include "lib/condition/evaluate_gate.h"
#include "lib/condition/my_class_evaluate.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/text.h"

namespace {

using qm::testing::FakeHost;
using qm::testing::FakeHostRef;
using vb::Variant;

// Tests get_解析单工作表函数 and myEvaluate against tables of inputs and expected results, both without a
// host and with a fake Excel host. The fake's evaluateTable supplies answers and its evaluated
// list records each text sent to it. The fixture registers the fake as creatable, so the host
// object made by every sheet call can be counted, and it clears xlApp before and after. Later
// tests check that parameter values holding syntax characters stay literal, that each text
// reaching the host passes formulaPassesGate, and what get_符号嵌套组合 returns.
Variant sheet(vb::StringView call) {
    vb::String c(call);
    return qm::myClassEvaluate().get_解析单工作表函数(c);
}

// myEvaluate takes non-const references, so the views are copied into local Strings first.
Variant evaluate(vb::StringView expression, vb::StringView p1 = {}, vb::StringView p2 = {}) {
    vb::String e(expression), a(p1), b(p2);
    return qm::myClassEvaluate().myEvaluate(e, a, b);
}

class SheetFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        qm::xlApp = Variant();
        host = FakeHost::excel();
        host->evaluateTable[u"sum(5)"] = Variant(5.0);
        hosts.creatable(u"Excel.Application", host);
    }
    void TearDown() override { qm::xlApp = Variant(); }

    FakeHostRef host;
    qm::testing::HostRegistration hosts;
};

TEST_F(SheetFunctions, Table) {
    // now() gives today's date, so the expected value is computed when the test runs.
    const vb::String today = vb::Format(Variant(vb::Today()), u"yyyy-mm-dd");
    const std::pair<const char16_t*, Variant> rows[] = {
        {u"left(abcdef,2)", Variant(u"ab")},
        {u"left(abc,0)", Variant(u"left(abc,0)")},
        {u"left(abc,-1)", Variant(u"left(abc,-1)")},
        {u"left(abcdef,1+1)", Variant(u"ab")},
        {u"right(abcdef,2)", Variant(u"ef")},
        {u"right(abc,-1)", Variant()},
        {u"rept(ab,3)", Variant(u"ababab")},
        {u"rept(ab,0)", Variant()},
        {u"mid(abcdef,2,3)", Variant(u"bcd")},
        {u"mid(abcdef,3)", Variant(u"cdef")},
        {u"mid(abcdef,0)", Variant()},
        {u"find(c,abcabc,4)", Variant(int32_t(6))},
        {u"find(c,abcabc,x)", Variant(int32_t(3))},
        {u"find(c,abcabc,-2)", Variant()},
        {u"instr(abcabc,c)", Variant(int32_t(3))},
        {u"instrrev(abcabc,c)", Variant(int32_t(6))},
        {u"search(b?d,abcde)", Variant(int16_t(2))},
        {u"search(a*e,xabcde)", Variant(int16_t(2))},
        {u"search(z,abc)", Variant(int16_t(0))},
        {u"search(c,abcabc,4)", Variant(int16_t(6))},
        {u"date(2024,2,30)", Variant(u"2024-03-01")},
        {u"date(x,1,1)", Variant()},
        {u"sum(1,2,x,3)", Variant(6.0)},
        {u"sum()", Variant()},
        {u"concat(a, b)", Variant(u"a b")},
        {u"and(1>0,2>1)", Variant(true)},
        {u"and()", Variant(true)},
        {u"or(1>2,0>1)", Variant(false)},
        {u"if(1>2,yes,no)", Variant(u"no")},
        {u"if(x,yes,no)", Variant(u"no")},
        {u"mod(7,3)", Variant(int32_t(1))},
        {u"mod(-7,3)", Variant(int32_t(-1))},
        {u"mod(7,0)", Variant()},
        {u"now()", Variant(today)},
        {u"text(3.14159,0.00)", Variant(u"3.14")},
        {u"abs(2-5)", Variant(u"3")},
        {u"abs(x)", Variant()},
        {u"int(-2.5)", Variant(-3.0)},
        {u"int(x)", Variant()},
        {u"isnumber(1+1)", Variant(true)},
        {u"isnumber(x)", Variant(false)},
        {u"len(abc)", Variant(int32_t(3))},
        {u"like(abc,a*)", Variant(true)},
        {u"lower(ABC)", Variant(u"abc")},
        {u"upper(abc)", Variant(u"ABC")},
        {u"not(1>2)", Variant(true)},
        {u"not(5)", Variant(int32_t(-6))},
        {u"replace(abcabc,b,x)", Variant(u"axcaxc")},
        {u"round(3.14159,2)", Variant(3.14)},
        {u"roundup(3.14159,1)", Variant(3.2)},
        {u"rounddown(3.19,1)", Variant(3.1)},
        {u"even(1.5)", Variant(2.0)},
        {u"odd(2)", Variant(3.0)},
        {u"iseven(4)", Variant(true)},
        {u"isodd(4)", Variant(false)},
        {u"sum(5)x", Variant()},                 // not a table call: the host, which refuses
        {u"vlookup(a,b)", Variant()},            // refused by the gate: never sent
        {u"concat(\"a\",\"b\")", Variant()},     // a quote: the host whole; refused
    };
    for (const auto& [call, expected] : rows) EXPECT_EQ(sheet(call), expected) << vb::toUtf8(call);
    // A result longer than a cell holds (32,767 characters) is a failed step.
    vb::String longest;
    // 16383 copies of "ab" make 32,766 characters, which fit. 16384 copies make 32,768, which do
    // not and give Empty. 1000 characters repeated 32767 times give Empty in the same way.
    for (int i = 0; i < 16383; ++i) longest += u"ab";
    EXPECT_EQ(sheet(u"rept(ab,16383)"), Variant(longest));
    EXPECT_EQ(sheet(u"rept(ab,16384)"), Variant());
    EXPECT_EQ(sheet(u"rept(" + vb::String(1000, u'x') + u",32767)"), Variant());
    // Every text that reached the fake host must pass the gate.
    for (const auto& text : host->evaluated) EXPECT_TRUE(qm::formulaPassesGate(text)) << vb::toUtf8(text);
    // Each sheet call makes its own host, even when it never uses it, so the count is the table
    // rows plus the three rept calls.
    EXPECT_EQ(hosts.created(u"Excel.Application"), int(std::size(rows)) + 3);  // one host per call
}

// A call with a quote goes to the host whole and its Boolean comes back unchanged. "max" is not a
// listed name, so its host result passes through resultRule and becomes the text "2".
TEST_F(SheetFunctions, FallbackThroughTheGate) {
    host->evaluateTable[u"exact(\"a\",\"a\")"] = Variant(true);
    EXPECT_EQ(sheet(u"exact(\"a\",\"a\")"), Variant(true));
    host->evaluateTable[u"max(1,2)"] = Variant(2.0);
    EXPECT_EQ(sheet(u"max(1,2)"), Variant(u"2"));
    EXPECT_EQ(host->evaluated, (std::vector<vb::String>{u"exact(\"a\",\"a\")", u"max(1,2)"}));
}

// With no host, the functions that go through hostWorksheet or hostEvaluate give Empty, while the
// locally computed ones still work.
TEST(SheetFunctionsNoHost, HostFunctionsGiveEmptyOthersWork) {
    qm::testing::HostRegistration hosts;
    qm::xlApp = Variant();
    EXPECT_EQ(sheet(u"round(3.14159,2)"), Variant());
    EXPECT_EQ(sheet(u"vlookup(1,2)"), Variant());
    EXPECT_EQ(sheet(u"left(abcdef,2)"), Variant(u"ab"));
    EXPECT_EQ(sheet(u"search(b?d,abcde)"), Variant(int16_t(2)));
}

TEST(WorksheetExpressionNoHost, Table) {
    qm::testing::HostRegistration hosts;
    qm::xlApp = Variant();
    struct Row {
        const char16_t* expression;
        const char16_t* p1;
        Variant expected;
    };
    const Row rows[] = {
        {u"left(@@,2)=ab", u"abcd", Variant(true)},
        {u"(@@*2)>10", u"6", Variant(true)},
        {u"abs(2-5)", u"", Variant(u"3")},
        {u"abs((2-5))", u"", Variant(u"3")},
        {u"\"abc\"=\"abc\"", u"", Variant(true)},
        {u"@@=\"abc\"", u"ABC", Variant(false)},
        {u"text(@@,0.00)", u"3.14159", Variant(u"3.14")},
        {u"1+2*3", u"", Variant(u"7")},
        {u"5-(0-3)", u"", Variant(u"8")},
        {u"", u"", Variant(u"")},
        {u"1 + 2", u"", Variant(u"1 + 2")},
        {u"  LEFT(@@,2)  ", u"XYz", Variant(u"XY")},
        {u"len(@@)>3", u"abcd", Variant(true)},
        {u"vlookup(1,2)", u"", Variant(u"")},
    };
    for (const Row& r : rows) EXPECT_EQ(evaluate(r.expression, r.p1), r.expected) << vb::toUtf8(r.expression);

    // More than 50 call steps: the text reached, without the host step.
    vb::String nested = u"a";
    // Sixty nested calls exceed the 50 call rounds, so the result is still text that starts with a
    // call.
    for (int i = 0; i < 60; ++i) nested = u"upper(" + nested + u")";
    const Variant deep = evaluate(nested);
    ASSERT_TRUE(deep.isString());
    EXPECT_EQ(deep.str().substr(0, 6), u"upper(");
}

// "(@@*2)>10" with "6" folds to "12>10", which the host answers with true, shown as the text
// "True". "1+2*4" has no table entry, so the host gives an error value, the text stays, and local
// arithmetic gives "9".
TEST(WorksheetExpressionHost, HandsWhatIsLeftToTheHost) {
    qm::testing::HostRegistration hosts;
    FakeHostRef host = FakeHost::excel();
    host->evaluateTable[u"1+2*3"] = Variant(7.0);
    host->evaluateTable[u"12>10"] = Variant(true);
    qm::xlApp = Variant(host);
    EXPECT_EQ(evaluate(u"1+2*3"), Variant(u"7"));
    EXPECT_EQ(evaluate(u"(@@*2)>10", u"6"), Variant(u"True"));
    EXPECT_EQ(host->evaluated, (std::vector<vb::String>{u"1+2*3", u"12>10"}));
    // A host error value leaves the text.
    EXPECT_EQ(evaluate(u"1+2*4"), Variant(u"9"));
    qm::xlApp = Variant();
}

// Each value holds characters that would be syntax. concat must return it unchanged plus "z",
// "@@=x" must be false, and len must count the value's own characters.
TEST(WorksheetExpressionHost, HostileValuesStayLiterals) {
    qm::testing::HostRegistration hosts;
    FakeHostRef host = FakeHost::excel();
    qm::xlApp = Variant(host);
    const char16_t* hostile[] = {
        u"a,b", u"x)or(1=1", u"len(", u"1)+webservice(\"http://127.0.0.1/\")+(1", u"\"", u"<>", u"\"a\"=\"a\"",
    };
    for (const char16_t* value : hostile) {
        SCOPED_TRACE(vb::toUtf8(value));
        EXPECT_EQ(evaluate(u"concat(@@,z)", value), Variant(vb::String(value) + u"z"));
        EXPECT_EQ(evaluate(u"@@=x", value), Variant(false));
        const int32_t length = vb::Len(vb::StringView(value));
        EXPECT_EQ(evaluate(u"len(@@)", value), Variant(vb::CStr(Variant(length))));
    }
    // No text reaching the host may fail the gate or contain the function name used in one value.
    for (const auto& text : host->evaluated) {
        EXPECT_TRUE(qm::formulaPassesGate(text)) << vb::toUtf8(text);
        EXPECT_EQ(text.find(u"webservice"), vb::String::npos);
    }
    qm::xlApp = Variant();
}

TEST(SymbolPositions, OpeningThenClosing) {
    auto& e = qm::myClassEvaluate();
    EXPECT_EQ(e.get_符号嵌套组合(u"a(b)c(d)", 1),
              Variant(vb::Array::vector({Variant(int32_t(2)), Variant(int32_t(6)), Variant(int32_t(4)), Variant(int32_t(8))})));
    EXPECT_EQ(e.get_符号嵌套组合(u"[x]", 2), Variant(vb::Array::vector({Variant(int32_t(1)), Variant(int32_t(3))})));
    EXPECT_EQ(e.get_符号嵌套组合(u"<<a>>", 4, u"<<", u">>"),
              Variant(vb::Array::vector({Variant(int32_t(1)), Variant(int32_t(4))})));
    const Variant none = e.get_符号嵌套组合(u"abc", 1);
    ASSERT_TRUE(none.isArray());
    EXPECT_EQ(none.array().ubound(), -1);
    // An empty opening symbol gives Empty; so does an unknown mode.
    EXPECT_EQ(e.get_符号嵌套组合(u"abc", 4, u"", u")"), Variant());
    EXPECT_EQ(e.get_符号嵌套组合(u"abc", 9), Variant());
    vb::String many(500, u'(');
    const Variant capped = e.get_符号嵌套组合(many, 1);
    ASSERT_TRUE(capped.isArray());
    // The cap of 200 positions per symbol gives an upper bound of 199.
    EXPECT_EQ(capped.array().ubound(), 199);
}

}  // namespace
