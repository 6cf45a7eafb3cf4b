// Condition texts from outside: an expression, a value and an index go through kind 12 of
// the matcher, MyEvaluate_fast, myEvaluate, the arithmetic and the worksheet-style
// functions, with a recording fake host. Checks: no crash, every call ends, every text the
// host's Evaluate received passes the gate, and no internal token shows in a result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"
#include "lib/condition/evaluate_gate.h"
#include "lib/condition/my_class_condition.h"
#include "lib/condition/my_class_evaluate.h"
#include "runtime/convert.h"
#include "runtime/text.h"

namespace {

// The escape tokens "|~1" … "|~8" and the private characters that hold a value's syntax.
bool holdsToken(vb::StringView s) {
    for (size_t i = 0; i + 2 < s.size(); ++i)
        if (s[i] == u'|' && s[i + 1] == u'~' && s[i + 2] >= u'1' && s[i + 2] <= u'8') return true;
    for (char16_t c : s)
        if (c >= u'\uE001' && c <= u'\uE007') return true;
    return false;
}

// The caller's own "|", "~" and digit can meet once what stood between them is gone ("|x()~1"
// and "|~n(x)3" give "|~1" and "|~3"), or once "@@" and "@#" stand for the value and the index
// ("|~@#" with index 1): such a result is the caller's text, not a token of ours that leaked.
bool canFormTokens(vb::StringView s) {
    if (s.find(u'|') == vb::StringView::npos) return false;
    const size_t tilde = s.find(u'~');
    if (tilde == vb::StringView::npos) return false;
    for (size_t i = tilde + 1; i < s.size(); ++i)
        if (s[i] >= u'1' && s[i] <= u'8') return true;
    return false;
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "evaluate fuzz: %s\n", what);
        std::abort();
    }
}

void checkResult(const vb::Variant& result, bool inputHadTokens) {
    if (inputHadTokens) return;
    if (result.isString()) check(!holdsToken(result.str()), "an internal token in a result");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // expression \n value \n index
    const vb::String input = vb::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    if (input.size() > 2000) return 0;
    const size_t a = input.find(u'\n');
    const size_t b = a == vb::String::npos ? vb::String::npos : input.find(u'\n', a + 1);
    const vb::String expression = input.substr(0, a);
    const vb::String value = a == vb::String::npos ? vb::String() : input.substr(a + 1, b == vb::String::npos ? b : b - a - 1);
    const vb::String index = b == vb::String::npos ? vb::String(u"1") : input.substr(b + 1);
    vb::String placed;
    for (size_t i = 0; i < expression.size(); ++i) {
        if (expression[i] == u'@' && i + 1 < expression.size() && (expression[i + 1] == u'@' || expression[i + 1] == u'#')) {
            placed += expression[i + 1] == u'@' ? value : index;
            ++i;
        } else {
            placed += expression[i];
        }
    }
    const bool hadTokens = holdsToken(input) || canFormTokens(input) || canFormTokens(placed);

    static qm::testing::HostRegistration* hosts = new qm::testing::HostRegistration();
    qm::testing::FakeHostRef host = qm::testing::FakeHost::excel();
    host->evaluateTable[u"1+2"] = vb::Variant(3.0);
    hosts->creatable(u"Excel.Application", host);
    qm::xlApp = vb::Variant(host);

    auto& e = qm::myClassEvaluate();
    checkResult(e.MyEvaluate_fast(expression, value, index, 0), hadTokens);
    checkResult(e.MyEvaluate_fast(expression, value, index, 2), hadTokens);

    const vb::Variant values = vb::Array::vector({vb::Variant(value), vb::Variant(index), vb::Variant(value)});
    (void)qm::myClassCondition().is_True_文本与参数判断(values, vb::Variant(expression), 12);

    vb::String ex = expression, p1 = value, p2 = index;
    checkResult(e.myEvaluate(ex, p1, p2), hadTokens);
    vb::String arith = expression;
    (void)e.my表达式判断或四则运算(arith);
    vb::String call = expression;
    (void)e.get_解析单工作表函数(call);

    for (const auto& text : host->evaluated) check(qm::formulaPassesGate(text), "an ungated text reached Evaluate");
    qm::xlApp = vb::Variant();
    return 0;
}
