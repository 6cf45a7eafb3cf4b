// The texts a JavaScript engine gives for JSON values, which the library's JSON members
// hand on as the workbooks have always seen them: numbers in JavaScript's shortest form,
// lists joined by ",", objects as "[object Object]".
#pragma once

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm::dll {

// Number::toString: the shortest digits that read back as `x`, plain from 1e-6 up to below
// 1e21, else "1.5e+21" / "1e-7"; -0 is "0"; "NaN", "Infinity", "-Infinity".
vb::String jsNumberText(double x);

// String(value) of a value of the JSON reader's tree (qm::JsonReadText): a text as it is
// (a long number kept as text keeps its digits), a number by jsNumberText, true/false,
// null as "" (as join() writes it), an object "[object Object]", a list its elements'
// texts joined by ",".
vb::String jsText(const vb::Variant& value);

}  // namespace qm::dll
