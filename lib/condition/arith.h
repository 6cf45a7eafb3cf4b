// Helpers shared by the evaluators: reading numbers as the evaluators read them and
// replacing a matched piece only where it stands as a whole unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm::evaluate {

// The longest text a worksheet function gives: a longer result is the spreadsheet's #VALUE!
// error, a failed step here.
constexpr size_t kMaxCellText = 32767;

// Whether `count` copies of a text of `length` code units fit in a cell (a count below 1
// gives the empty text, which fits).
constexpr bool repeatFitsCell(size_t length, int64_t count) {
    return count < 1 || length == 0 || uint64_t(count) <= kMaxCellText / length;
}

// A text that converts completely to a number (blanks around, sign, decimal point,
// exponent, thousands separators); "" is not numeric.
bool isNumericText(vb::StringView text);
// The number of a numeric text; nullopt otherwise.
std::optional<double> numberOf(vb::StringView text);
// "true"/"false" in any case.
bool isTruthWord(vb::StringView text);
// A number as a function reads its argument: numeric text, or a truth word as -1 / 0.
std::optional<double> numberArg(vb::StringView text);

// Replaces every occurrence of `piece` in `text` for which `standsAlone(text, at)` holds
// (at: its 0-based position), scanning left to right without overlaps.
vb::String replaceUnits(vb::StringView text, vb::StringView piece, vb::StringView by,
                        const std::function<bool(vb::StringView text, size_t at)>& standsAlone);

// The text form of a value placed into an expression (the runtime's CStr; "" for what
// has none).
vb::String textForm(const vb::Variant& v);

}  // namespace qm::evaluate
