// How two texts are compared: Binary by UTF-16 code unit, Text ignoring case (the
// values match VB's vbBinaryCompare and vbTextCompare, so they pass through unchanged).
#pragma once

namespace vb {

enum class CompareMethod : int { Binary = 0, Text = 1 };

}  // namespace vb
