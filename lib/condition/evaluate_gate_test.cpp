/*
 * Checks the gate at its edges: texts it must accept, texts it must refuse, the depth and length
 * limits on both sides of each bound, and the text of the refusal value.
 */
#include "lib/condition/evaluate_gate.h"

#include <gtest/gtest.h>

#include "runtime/convert.h"

namespace {

TEST(EvaluateGate, AcceptsPlainValuesAndPureFunctions) {
    for (const char16_t* text : {
             u"sum(5)", u"1+2*3", u"12>10", u"\"abc\"=\"abc\"", u"-1.5e+3%", u"(1+2)^2",
             u"true", u"FALSE", u"if(1<=2,\"a\"&\"b\",not(false))", u"round(3.14159,2)",
             u"today()", u"now()", u"1 + 2", u"\"a\"\"b\"", u"\"含,()=<>@$!'\"",
             u"max(1,2)<>min(1,2)", u"len(\"x\")>=1", u"text(45000,\"yyyy-mm-dd\")",
             u".5", u"SubStitute(\"a\",\"a\",\"b\")", u"1>=2"}) {
        // Prints the failing text as UTF-8 so the report names it.
        EXPECT_TRUE(qm::formulaPassesGate(text)) << vb::toUtf8(text);
    }
}

TEST(EvaluateGate, RefusesNamesReferencesAndEverythingElse) {
    for (const char16_t* text : {
             // "1)+webservice(…)+(1" fails because parsing stops at the first ")", and "len(|~1)"
             // fails because "|" starts no operand.
             u"", u"abc", u"xyz(1,2)", u"webservice(\"http://127.0.0.1/\")",
             u"1)+webservice(\"http://127.0.0.1/\")+(1", u"a1", u"A1+1", u"r1c1", u"sheet1!a1",
             u"[book.xlsx]sheet1!a1", u"a1:b2", u"1:2", u"$a$1", u"'x'!a1", u"{1,2}", u"@a",
             u"=1+2", u"sum(a1:a3)", u"indirect(\"a1\")", u"sum(1,2", u"(1", u"1)", u"\"open",
             u"1..2", u".", u"1e", u"sum(,)", u"sum(1,)", u"len(|~1)", u"chrome.exe",
             u"my_name(1)", u"1+", u"*2", u"sum(1) sum(2)", u"1 2"}) {
        EXPECT_FALSE(qm::formulaPassesGate(text)) << vb::toUtf8(text);
    }
}

TEST(EvaluateGate, DepthAndLengthLimits) {
    vb::String nested;
    // Exactly kGateMaxDepth nested parentheses pass; one more level refuses.
    for (int i = 0; i < qm::kGateMaxDepth; ++i) nested += u"(";
    nested += u"1";
    for (int i = 0; i < qm::kGateMaxDepth; ++i) nested += u")";
    EXPECT_TRUE(qm::formulaPassesGate(nested));
    EXPECT_FALSE(qm::formulaPassesGate(u"(" + nested + u")"));

    // Far deeper than the limit ends at once, without using the stack.
    vb::String deep(200000, u'(');
    // Refused at the 33rd parenthesis, so recursion stays bounded however long the run.
    EXPECT_FALSE(qm::formulaPassesGate(deep));

    // The quotes plus 8190 characters make exactly kGateMaxLength and pass; one added blank, which
    // the grammar would allow, refuses by length alone.
    vb::String text = u"\"" + vb::String(qm::kGateMaxLength - 2, u'x') + u"\"";
    EXPECT_TRUE(qm::formulaPassesGate(text));
    EXPECT_FALSE(qm::formulaPassesGate(text + u" "));
}

TEST(EvaluateGate, RefusalIsTheHostsUnknownName) {
    EXPECT_EQ(vb::CStr(qm::gateRefusal()), u"Error 2029");
}

}  // namespace
