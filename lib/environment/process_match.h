// How the process routines test an image name against a MatchParam.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace qm {

// IsMatchAnyParam with the image name as the value and `param` as the MatchParam: the
// MatchType given, pieces joined by "," (any) or ";" (all), both sides without regard to
// case. `position` is the name's place in the walk over one snapshot.
bool processNameMatches(const vb::String& imageName, const vb::String& param, int32_t matchType,
                        int32_t position);

}  // namespace qm
