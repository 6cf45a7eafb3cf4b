// Four-operation arithmetic and the one comparison decided after it.
#include <gtest/gtest.h>

#include "lib/condition/my_class_evaluate.h"

namespace {

using vb::Variant;

Variant arith(vb::StringView text) {
    vb::String s(text);
    return qm::myClassEvaluate().my表达式判断或四则运算(s);
}

TEST(Arithmetic, ReducesAndCompares) {
    const std::pair<const char16_t*, Variant> rows[] = {
        {u"12", Variant(u"12")},
        {u"-3.5", Variant(u"-3.5")},
        {u" 7 ", Variant(u" 7 ")},  // numeric text, blanks included, comes back as it is
        {u"1+2*3", Variant(u"7")},
        {u"8/2*4", Variant(u"16")},
        {u"10/4", Variant(u"2.5")},
        {u"1/3", Variant(u"0.3333333333")},
        {u"1-2-3", Variant(u"-4")},
        {u"(1+2)*3", Variant(u"9")},
        {u"5-2*-3", Variant(u"11")},
        {u"2*-3", Variant(u"-6")},
        {u"3*2+3*2", Variant(u"12")},
        {u"5-(0-3)", Variant(u"8")},
        {u"((2+3))*2", Variant(u"10")},
        {u"1+2=3", Variant(true)},
        {u"2>=3", Variant(false)},
        {u"3>=3", Variant(true)},
        {u"2<=3", Variant(true)},
        {u"3<>3", Variant(false)},
        {u"3<>4", Variant(true)},
        {u"a=A", Variant(true)},
        {u"a=b", Variant(false)},
        {u"a>b", Variant(false)},
        {u"1<2<3", Variant(false)},
        {u"2*3>5", Variant(true)},
        {u"abc", Variant(u"abc")},
        {u"", Variant(u"")},
        {u"1 + 2", Variant(u"1 + 2")},
        // Mended: only whole number terms are replaced (was 23).
        {u"1+2*3+12*3", Variant(u"43")},
        {u"2*3+12*3", Variant(u"42")},
        {u"0.2*3+1.2*3", Variant(u"4.2")},
        // Failed operations: the previous result of the call, or 0, stands in.
        {u"1/0", Variant(u"0")},
        {u"2*3+1/0", Variant(u"6")},  // "/" first: 0 stands in; then 6 + 0
        {u"1.2.3*2", Variant(u"0")},
        {u"1e308*10", Variant(u"1e3080")},  // no exponents inside a term
    };
    for (const auto& [text, expected] : rows) EXPECT_EQ(arith(text), expected) << vb::toUtf8(text);
}

TEST(Arithmetic, OverflowAndLongTextsEndQuietly) {
    vb::String big = u"1" + vb::String(400, u'0');
    EXPECT_EQ(arith(big + u"*" + big), Variant(u"0"));
    vb::String ones, many = u"1";
    for (int i = 0; i < 300; ++i) ones += u"1+";
    EXPECT_EQ(arith(ones + u"1"), Variant(u"301"));  // equal terms go in one step
    for (int i = 2; i <= 300; ++i) many += u"+" + vb::fromUtf8(std::to_string(i));
    // 100 steps per sign: what is left after them stays.
    const Variant r = arith(many);
    ASSERT_TRUE(r.isString());
    EXPECT_EQ(r.str().substr(0, 9), u"5151+102+");
    vb::String nested(5000, u'(');
    EXPECT_EQ(arith(nested), Variant(nested));
}

}  // namespace
