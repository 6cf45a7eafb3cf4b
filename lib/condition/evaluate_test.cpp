// The condition-expression evaluator and its functions, on a fake spreadsheet host that
// records what reaches it.
#include <gtest/gtest.h>

#include <algorithm>

#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"
#include "lib/condition/evaluate_gate.h"
#include "lib/condition/my_class_condition.h"
#include "lib/condition/my_class_evaluate.h"
#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/text.h"

namespace {

using qm::testing::FakeHost;
using qm::testing::FakeHostRef;
using vb::Variant;

class ConditionEvaluator : public ::testing::Test {
protected:
    void SetUp() override {
        qm::myClassEvaluate().resetForTests();
        host = FakeHost::excel();
        host->evaluateTable[u"sum(5)"] = Variant(5.0);
        host->evaluateTable[u"1+2"] = Variant(3.0);
        qm::xlApp = Variant(host);
    }
    void TearDown() override { qm::xlApp = Variant(); }

    Variant eval(vb::StringView expression, vb::StringView p1 = {}, vb::StringView p2 = {}, int32_t item = 0) {
        return qm::myClassEvaluate().MyEvaluate_fast(expression, p1, p2, item);
    }
    size_t count(vb::StringView call) const {
        return size_t(std::count(host->calls.begin(), host->calls.end(), vb::String(call)));
    }

    FakeHostRef host;
    qm::testing::HostRegistration hosts;  // nothing else runs or can be created
};

TEST_F(ConditionEvaluator, ExpressionResults) {
    const vb::String today = vb::Format(Variant(vb::Today()), u"yyyy-mm-dd");
    const std::pair<const char16_t*, vb::String> rows[] = {
        {u"7>5", u"True"},
        {u"10>9", u"True"},  // numbers, not texts
        {u"b>a", u"True"},
        {u"abc>abd", u"False"},
        {u"a<>b", u"True"},
        {u"a<>a", u"False"},
        {u"5<>6", u"True"},
        {u"5<>5", u"False"},
        {u"5=abc", u"False"},  // a failed comparison reads as false
        {u"=5", u"=5"},
        {u"len(abcd)>3", u"True"},
        {u"LEN( ab cd ) > 3", u"True"},  // spaces go, case is lowered
        {u"concat(a\\,b,c)", u"a,bc"},
        {u"find(a\\,b,\\,)", u"2"},
        {u"len(a\\,b)", u"5"},
        {u"a\\ b", u"a\\b"},  // an escaped space does not survive
        {u"sum(1,2,x)", u"3"},
        {u"minus(10,3,2)", u"5"},
        {u"division(12,3,2)", u"2"},
        {u"division(1,0)", u""},
        {u"product(2,x,3)", u"6"},
        {u"product(x,3)", u"0"},
        {u"find(abcabc,c)", u"3"},
        {u"find(4,abcabc,c)", u"6"},
        {u"instr(abcabc,c)", u"3"},
        {u"instrrev(abcabc,c)", u"6"},
        {u"search(c,abcabc)", u"3"},
        {u"left(abcdef,2)", u"ab"},
        {u"right(abcdef,2)", u"ef"},
        {u"mid(abcdef,2,3)", u"bcd"},
        {u"mid(abcdef,3)", u"cdef"},
        {u"mid(abcdef,0)", u""},
        {u"left(abc,-1)", u""},
        {u"join(a,b,c,-)", u"a-b-c"},
        {u"concat(a,b)", u"ab"},
        {u"rept(ab,3)", u"ababab"},
        {u"rept(ab,0)", u""},
        {u"rept(ab,999999999)", u""},  // too long to build: a failed step
        {u"date(2024,2,30)", u"2024-03-01"},
        {u"date(2024,2)", u""},
        {u"not(0)", u"-1"},
        {u"not(5)", u"-6"},
        {u"not(1=1)", u"0"},  // truth words read as -1 and 0
        {u"abs(-2.5)", u"2.5"},
        {u"int(-2.5)", u"-3"},
        {u"mod(7,3)", u"1"},
        {u"mod(-7,3)", u"-1"},
        {u"and(true,false)", u"False"},
        {u"or(false,true)", u"True"},
        {u"if(true,a,b)", u"a"},
        {u"if(false,a,b)", u"b"},
        {u"if(2>1,yes,no)", u"yes"},
        {u"and(1+2,1)", u"True"},  // "1+2" goes to the host, which gives 3
        {u"like(abc,a*)", u"True"},
        {u"replace(abcabc,b,x)", u"axcaxc"},
        {u"upper(abc)", u"ABC"},
        {u"lower(ABC)", u"abc"},
        {u"len()", u"0"},
        {u"today()", today},
        {u"today()>2024-01-01", u"True"},
        {u"text(3.14159,0.00)", u"3.14"},
        {u"round(3.14159,2)", u"3.14"},
        {u"roundup(3.14159,1)", u"3.2"},
        {u"even(1.5)", u"2"},
        {u"iseven(3)", u"False"},
        {u"sum(5)", u"5"},             // one argument: the host evaluates it
        {u"xyz(1,2)", u"Error 2029"},  // refused by the gate: never sent
        {u"array(a,b)", u""},          // no text form: the previous call's text, here none
        {u"concat(array(a,b),x)", u"x"},
        {u"len(abc", u"len(abc"},
        {u"", u""},
        // Mended: only whole comparisons are replaced (was "or(False,False0)").
        {u"or(10=1,10=10)", u"True"},
        // Mended: ">=" and "<=" are operators (were text comparisons, always "False").
        {u"5>=3", u"True"},
        {u"5>=6", u"False"},
        {u"a<=b", u"True"},
        {u"3<=3", u"True"},
        // Mended: two truth words compare ignoring case (was "False").
        {u"isnumber(5)=true", u"True"},
        {u"isnumber(x)=TRUE", u"False"},
    };
    for (const auto& [expression, expected] : rows) {
        qm::myClassEvaluate().resetForTests();
        EXPECT_EQ(eval(expression), Variant(expected)) << vb::toUtf8(expression);
    }
    // Nothing but gate-approved texts reached the host.
    for (const auto& text : host->evaluated) EXPECT_TRUE(qm::formulaPassesGate(text)) << vb::toUtf8(text);
    EXPECT_EQ(std::count(host->evaluated.begin(), host->evaluated.end(), u"xyz(1,2)"), 0);
}

TEST_F(ConditionEvaluator, ComparisonStep) {
    auto& e = qm::myClassEvaluate();
    const std::pair<const char16_t*, const char16_t*> signs[] = {
        {u"a<>b", u"<>"}, {u"a>=b", u">="}, {u"a<=b", u"<="}, {u"a=b", u"="},
        {u"a>b", u">"},   {u"a<b", u"<"},   {u"a=<b", u"="},  {u"ab", u""},
    };
    for (auto [exp, sign] : signs) EXPECT_EQ(e.get_解析单个判断式(Variant(exp), 1), Variant(sign)) << vb::toUtf8(exp);
    EXPECT_EQ(e.get_解析单个判断式(Variant(u"True"), 2), Variant(true));
    EXPECT_EQ(e.get_解析单个判断式(Variant(u"fAlse"), 2), Variant(false));
    EXPECT_EQ(e.get_解析单个判断式(Variant(u"12"), 2), Variant(12.0));
    EXPECT_EQ(e.get_解析单个判断式(Variant(u"5=x"), 2), Variant());
    EXPECT_EQ(e.get_解析单个判断式(Variant(u"a=a"), 3), Variant());
    EXPECT_TRUE(host->evaluated.empty());  // all read without the host
}

TEST_F(ConditionEvaluator, EscapeSteps) {
    auto& e = qm::myClassEvaluate();
    Variant exp(u"f(a\\,b\\<>c\\<d\\ e)");
    EXPECT_EQ(e.code_预处理(exp, 2), Variant(u"f(a|~1b|~5c|~7d|~8e)"));
    EXPECT_EQ(exp, Variant(u"f(a\\,b\\<>c\\<d\\ e)"));
    EXPECT_EQ(e.code_预处理(exp, 1), Variant());
    EXPECT_EQ(exp, Variant(u"f(a|~1b|~5c|~7d|~8e)"));
    EXPECT_EQ(e.code_恢复(exp, 2), Variant(u"f(a,b<>c<d e)"));
    e.code_恢复(exp, 1);
    EXPECT_EQ(exp, Variant(u"f(a,b<>c<d e)"));
    Variant plain(u"abc");
    EXPECT_EQ(e.code_预处理(plain, 2), Variant());
    EXPECT_EQ(e.code_恢复(plain, 2), Variant());
}

TEST_F(ConditionEvaluator, ValuesAndIndexesAreLiterals) {
    EXPECT_EQ(eval(u"@@=googlechrome", u"Google Chrome"), Variant(u"True"));
    EXPECT_EQ(eval(u"@#=1", u"", u"1"), Variant(u"True"));
    EXPECT_EQ(eval(u"@#=1", u"", u"2"), Variant(u"False"));
    // A "@#" inside a value stays text.
    EXPECT_EQ(eval(u"concat(@@,-,@#)", u"a@#b", u"7"), Variant(u"a@#b-7"));

    const char16_t* hostile[] = {
        u"a,b", u"x)or(1=1", u"len(", u"1)+webservice(\"http://127.0.0.1/\")+(1", u"\"", u"<>", u"a\\", u"=5",
    };
    for (const char16_t* value : hostile) {
        SCOPED_TRACE(vb::toUtf8(value));
        // As if the writer had escaped every syntax character of the value.
        vb::String escapedByWriter;
        for (char16_t c : vb::String(value)) {
            if (vb::String(u",()=<>").find(c) != vb::String::npos) escapedByWriter += u"\\";
            escapedByWriter += c;
        }
        escapedByWriter = vb::Replace(escapedByWriter, u"\\<\\>", u"\\<>");
        const vb::String literal = vb::LCase(value);
        EXPECT_EQ(eval(u"@@=x", value), Variant(u"False"));
        EXPECT_EQ(eval(u"@@=" + escapedByWriter, value), Variant(u"True"));
        EXPECT_EQ(eval(u"concat(@@,z)", value), Variant(literal + u"z"));
        EXPECT_EQ(eval(u"len(@@)>0", value), Variant(u"True"));
        // (A trailing backslash of the writer's would escape the closing parenthesis.)
        if (escapedByWriter.back() != u'\\') {
            EXPECT_EQ(eval(u"len(@@)", value), eval(u"len(" + escapedByWriter + u")"));
        }
    }
    // "a,b" is one operand: not "a,False".
    EXPECT_EQ(eval(u"@@=x", u"a,b"), Variant(u"False"));
    for (const auto& text : host->evaluated) {
        EXPECT_TRUE(qm::formulaPassesGate(text)) << vb::toUtf8(text);
        EXPECT_EQ(text.find(u"webservice"), vb::String::npos);
    }
}

TEST_F(ConditionEvaluator, CacheWithinARun) {
    // The sub-expression cache is read from the third value on.
    const char16_t* values[] = {u"3", u"4", u"5", u"6", u"3"};
    for (int32_t item = 0; item < 5; ++item)
        EXPECT_EQ(eval(u"round(3.2,0)=@@", values[item], u"", item), Variant(item == 0 || item == 4 ? u"True" : u"False"));
    EXPECT_EQ(count(u"WorksheetFunction.Round(3.2,0)"), 2u);

    // A whole expression seen in the run is not evaluated again, and stays a text.
    host->calls.clear();
    EXPECT_EQ(eval(u"7>5", u"", u"", 0), Variant(u"True"));
    EXPECT_EQ(eval(u"7>5", u"", u"", 1), Variant(u"True"));
    EXPECT_EQ(eval(u"round(2.5,0)", u"", u"", 2), Variant(u"3"));
    EXPECT_EQ(eval(u"round(2.5,0)", u"", u"", 3), Variant(u"3"));
    EXPECT_EQ(count(u"WorksheetFunction.Round(2.5,0)"), 1u);
}

TEST_F(ConditionEvaluator, CacheAcrossRuns) {
    // Mended: a new run empties the cache before the whole-text lookup.
    EXPECT_EQ(eval(u"round(2.5,0)", u"", u"", 0), Variant(u"3"));
    EXPECT_EQ(eval(u"round(2.5,0)", u"", u"", 0), Variant(u"3"));
    EXPECT_EQ(count(u"WorksheetFunction.Round(2.5,0)"), 2u);
    host->evaluateTable[u"sum(5)"] = Variant(6.0);
    EXPECT_EQ(eval(u"sum(5)", u"", u"", 0), Variant(u"6"));
}

TEST_F(ConditionEvaluator, FunctionsDirectly) {
    auto& e = qm::myClassEvaluate();
    EXPECT_EQ(e.get_解析单个函数(u"array(a,b)"), Variant(vb::Array::vector({Variant(u"a"), Variant(u"b")})));
    EXPECT_EQ(e.get_解析单个函数(u"find(a|~1b,|~1)"), Variant(int32_t(2)));
    EXPECT_EQ(e.get_解析单个函数(u"len(a|~1b)"), Variant(int32_t(5)));
    EXPECT_TRUE(e.get_解析单个函数(u"now()").type() == vb::vbDate);
    EXPECT_EQ(e.get_解析单个函数(u"isnumber(5)"), Variant(true));
    EXPECT_EQ(e.get_解析单个函数(u"replace(abc,,x)"), Variant(u"abc"));
    EXPECT_EQ(e.get_解析单个函数(u"replace(abc,b)"), Variant());
    EXPECT_EQ(e.get_解析单个函数(u"search(z,abc)"), Variant());  // the host's function fails
}

// rept keeps to what a cell holds: a result longer than 32,767 characters is a failed step,
// before any of it is built.
TEST_F(ConditionEvaluator, RepeatStopsAtTheLengthOfACell) {
    vb::String longest;
    for (int i = 0; i < 16383; ++i) longest += u"ab";
    EXPECT_EQ(eval(u"rept(ab,16383)"), Variant(longest));
    EXPECT_EQ(eval(u"rept(ab,16384)"), Variant(u""));
    EXPECT_EQ(eval(u"len(rept(ab,16383))"), Variant(u"32766"));
    EXPECT_EQ(eval(u"len(rept(ab,16384))"), Variant(u"0"));
    EXPECT_EQ(eval(u"len(rept(@@,4000000))>3", u"ab"), Variant(u"False"));
    // The two slow inputs the fuzzer found: the second builds nothing now, the first no
    // longer spends the regular-expression budget on its run of "@".
    EXPECT_EQ(eval(u">rept(@,1111)"), Variant(u">" + vb::String(1111, u'@')));
    EXPECT_EQ(eval(u">\x16rept(@,4D06,\x01)\x08"), Variant(u">\x16\x08"));
    // An empty text repeated any number of times, alone or nested, is empty.
    EXPECT_EQ(eval(u"rept(,2147483647)"), Variant(u""));
    EXPECT_EQ(eval(u"len(rept(rept(,2147483647),2147483647))"), Variant(u"0"));
}

TEST_F(ConditionEvaluator, KindTwelveInTheMatcher) {
    auto& matcher = qm::myClassCondition();
    const Variant list = vb::Array::vector({Variant(u"abcd"), Variant(u"ab"), Variant(u"Google Chrome"), Variant(5.5)});
    const auto results = [&](vb::StringView condition, bool negate = false) {
        std::vector<vb::String> out;
        const Variant r = matcher.is_True_文本与参数判断(list, Variant(condition), 12, 3, u",", 2, 1, 0, negate);
        for (int32_t i = 0; i <= r.array().ubound(); ++i) out.push_back(r.array().get(i).str());
        return out;
    };
    using V = std::vector<vb::String>;
    EXPECT_EQ(results(u"@#=1"), (V{u"True", u"False", u"False", u"False"}));
    EXPECT_EQ(results(u"len(@@)>3"), (V{u"True", u"False", u"True", u"False"}));
    EXPECT_EQ(results(u"len(@@)>3", true), (V{u"False", u"True", u"False", u"True"}));
    EXPECT_EQ(results(u"@@=googlechrome"), (V{u"False", u"False", u"True", u"False"}));
    EXPECT_EQ(results(u"xyz(@@)"), (V{u"False", u"False", u"False", u"False"}));  // not a truth value

    // Hostile values are literals: none of them matches a condition it does not satisfy.
    const Variant hostile = vb::Array::vector({Variant(u"a,b"), Variant(u"x)or(1=1"), Variant(u"len("),
                                               Variant(u"1)+webservice(\"http://127.0.0.1/\")+(1"),
                                               Variant(u"\""), Variant(u"<>")});
    const Variant r = matcher.is_True_文本与参数判断(hostile, Variant(u"@@=x"), 12);
    for (int32_t i = 0; i <= r.array().ubound(); ++i) EXPECT_EQ(r.array().get(i), Variant(u"False")) << i;
    const Variant same = matcher.is_True_文本与参数判断(hostile, Variant(u"concat(@@,)=@@"), 12);
    for (int32_t i = 0; i <= same.array().ubound(); ++i) EXPECT_EQ(same.array().get(i), Variant(u"True")) << i;
    for (const auto& text : host->evaluated) {
        EXPECT_TRUE(qm::formulaPassesGate(text)) << vb::toUtf8(text);
        EXPECT_EQ(text.find(u"webservice"), vb::String::npos);
    }

    EXPECT_TRUE(qm::isMatchTrue(qm::kj::IsMatchAnyParam(Variant(u"chromedriver.exe"), Variant(u"len(@@)>10"), 12)));
}

TEST(ConditionEvaluatorNoHost, HostStepsGiveEmptyOrError) {
    qm::testing::HostRegistration hosts;
    qm::xlApp = Variant();
    qm::myClassEvaluate().resetForTests();
    auto& e = qm::myClassEvaluate();
    EXPECT_EQ(e.MyEvaluate_fast(u"len(abcd)>3"), Variant(u"True"));
    EXPECT_EQ(e.MyEvaluate_fast(u"sum(5)"), Variant(u""));
    EXPECT_EQ(e.MyEvaluate_fast(u"round(3.14159,2)"), Variant(u""));
    EXPECT_EQ(e.MyEvaluate_fast(u"xyz(1,2)"), Variant(u"Error 2029"));
    EXPECT_EQ(e.MyEvaluate_fast(u"and(true,1)"), Variant(u"True"));
    EXPECT_TRUE(qm::xlApp.isEmpty());

    // Each evaluation looks for a host, whose process test runs the matcher again: the
    // walk keeps its own condition.
    const Variant list = vb::Array::vector({Variant(u"abcd"), Variant(u"ab"), Variant(u"abcdef")});
    const Variant r = qm::myClassCondition().is_True_文本与参数判断(list, Variant(u"len(@@)>3"), 12);
    EXPECT_EQ(r, Variant(vb::Array::vector({Variant(u"True"), Variant(u"False"), Variant(u"True")})));
}

}  // namespace
