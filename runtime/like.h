// VB's Like operator: text Like pattern.
//   ?        any one character          *      any run of characters, also none
//   #        one digit 0-9              [abc]  one of the listed characters
//   [a-z]    one character in the range [!a-z] one character outside the list
// Inside brackets every character but "]" stands for itself ("[[]", "[*]", "[?]", "[#]");
// "-" first or last in a list is itself; "]" outside brackets is itself; "[]" matches
// nothing (no character). Under Text compare case, width and kana type are ignored
// (textFold), in ranges too. An unclosed "[" or a descending range such as "[z-a]"
// raises error 93.
#pragma once

#include "runtime/compare_method.h"
#include "runtime/string.h"

namespace vb {

// Runs in O(Len(text) x Len(pattern)) at worst, however many "*" the pattern holds.
bool Like(StringView text, StringView pattern, CompareMethod compare = CompareMethod::Binary);

}  // namespace vb
