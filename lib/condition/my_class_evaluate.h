// The evaluator part of MyClass: the condition-expression evaluator with its expression
// functions and result cache, the four-operation arithmetic, the worksheet-style
// functions and the worksheet-expression evaluator. One process-wide instance,
// myClassEvaluate(), with a test-only reset.
//
// Values placed into an expression are outside data (process names, file names, page
// texts), so they enter as literal operands: every "," "(" ")" "=" "<" ">" of a value is
// held as its escape token and never opens or closes a call, splits arguments or makes a
// comparison; the placeholders are replaced in one pass, so a "@#" inside a value stays
// text. What the evaluators cannot compute goes to the spreadsheet host's Evaluate only
// through the gate of evaluate_gate.h.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/variant.h"

namespace qm {

class MyHashTable;

class MyClassEvaluate {
public:
    MyClassEvaluate();
    ~MyClassEvaluate();
    MyClassEvaluate(const MyClassEvaluate&) = delete;
    MyClassEvaluate& operator=(const MyClassEvaluate&) = delete;

    // ---- Condition expressions ----

    // Evaluates a ConditionExpr: "@@" becomes param1 and "@#" param2 (as literals), spaces
    // go, the text is lower-cased, then the first comparison and the leftmost innermost
    // call are replaced by their results, pass by pass (at most 20). The result is a text:
    // "True", "False", a number, a date or what stayed unevaluated. `item` is the value's
    // 0-based place in a run: below 1 starts a new run (the cache is emptied, after the
    // whole-text lookup missed); from 2 on, comparisons and calls seen before are reused.
    // Never raises.
    vb::Variant MyEvaluate_fast(vb::StringView expression, vb::StringView param1 = {},
                                vb::StringView param2 = {}, int32_t item = 0);
    // Mode 1: the comparison sign of `exp` ("<>", ">=", "<=", "=", ">", "<", in that
    // order; "" when none). Mode 2: the truth value of the comparison (numbers when the
    // left side reads as one, else texts; two truth words ignoring case); without a sign,
    // a truth word or a number read locally, else the host's value (through the gate).
    // Empty on failure. Other modes: Empty.
    vb::Variant get_解析单个判断式(const vb::Variant& exp, int16_t 返比较符1返布尔值2);
    // The escapes "\," "\(" "\)" "\=" "\<>" "\>" "\<" "\ " to their tokens "|~1" … "|~8"
    // and back. Mode 1 rewrites `exp` and returns Empty; mode 2 returns the new text and
    // leaves `exp`. Nothing to rewrite: Empty, `exp` unchanged.
    vb::Variant code_预处理(vb::Variant& exp, int16_t 直接处理1函数返回2);
    vb::Variant code_恢复(vb::Variant& exp, int16_t 直接处理1函数返回2);
    // One call of the expression-function vocabulary ("len(abc)", "find(a,b)"); other
    // names go to the host (through the gate). Empty when the computation failed.
    vb::Variant get_解析单个函数(vb::StringView func);

    // ---- Arithmetic and worksheet-style expressions ----

    // A text of numbers with + - * / and parentheses reduced to one number, then one
    // comparison decided: numeric text comes back unchanged, a comparison gives a truth
    // value, anything else the reduced text. Never raises.
    vb::Variant my表达式判断或四则运算(vb::String& expression);
    // One call of a worksheet-style function ("left(abc,2)"), on a host object of its
    // own. Never raises.
    vb::Variant get_解析单工作表函数(vb::String& func);
    // A WorksheetExpr over a value (@@) and an index (@#). Never raises.
    vb::Variant myEvaluate(vb::String& expression, vb::String& param1, vb::String& param2);
    // The positions of the opening symbols, then of the closing ones (at most 200 each):
    // mode 1 "(" ")", 2 "[" "]", 3 "{" "}", 4 the symbols given. Empty for other modes and
    // an empty symbol.
    vb::Variant get_符号嵌套组合(const vb::String& text, int16_t 小括号1方括号2大括号3_录入左右符号4,
                                 const vb::String& 左符号 = {}, const vb::String& 右符号 = {});

    // The evaluator's cache.
    MyHashTable& ht_c();
    // Test-only: back to the state of a new instance.
    void resetForTests();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The one process-wide instance, created on first use.
MyClassEvaluate& myClassEvaluate();

}  // namespace qm
