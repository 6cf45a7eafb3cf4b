// The one gate in front of the spreadsheet host's formula evaluator. The condition
// evaluators hand the host what they cannot compute themselves, and the texts they hand
// over are built from outside data (process names, file names, page texts). The host's
// Evaluate would run any formula: user functions of open workbooks, web requests,
// references into other files. So a text reaches Evaluate only when it parses under a
// closed grammar of plain values and pure worksheet functions:
//   - numbers (1, 1.5, .5, 1E+3), texts in double quotes ("" for a quote), TRUE, FALSE;
//   - + - * / ^ & % = <> < > <= >=, unary signs, parentheses, blanks between tokens;
//   - calls of the worksheet functions of one table (the names the evaluators use, plus
//     MAX, MIN, AVERAGE, CONCATENATE, SUBSTITUTE, TRIM, VALUE and EXACT), in any case.
// Everything else is refused: other names (user functions, defined names, WEBSERVICE),
// references (A1, R1C1, "!", "[", ":"), array constants, "$", "'", "@", a leading "=",
// nesting deeper than kGateMaxDepth, texts longer than kGateMaxLength.
#pragma once

#include <cstddef>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

inline constexpr size_t kGateMaxLength = 8192;
inline constexpr int kGateMaxDepth = 32;

// Whether the text may be handed to the host's Evaluate.
bool formulaPassesGate(vb::StringView formula);

// What a refused text gives instead: the host's own answer for an unknown name, #NAME?
// (CVErr 2029, "Error 2029" as text).
vb::Variant gateRefusal();

}  // namespace qm
