// The built-in caption and element-id lists of the single-window page sections, as the page
// field dictionary reads them: one list text per section, caption and id joined by ":", the
// pairs by ",".
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace qm {

struct FieldIdList {
    vb::StringView formId;  // the form or table holding the section's fields ("" for none)
    vb::StringView pairs;   // "" for a code without a list
};

// By section code (11 to 13, 21 to 28, 31 to 37, 41 to 44, 51 to 55); a code without a list
// gives two empty texts.
FieldIdList fieldIdList(int32_t section);
// The second set, by its number (11 to 18: the express manifest and express declaration
// sections); any other number gives two empty texts.
FieldIdList expressFieldIdList(int32_t number);

}  // namespace qm
