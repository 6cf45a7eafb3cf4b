// How the process routines test an image name against a MatchParam or a plain name.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace qm {

// IsMatchAnyParam with the image name as the value and `param` as the MatchParam: the
// MatchType given, pieces joined by "," (any) or ";" (all), both sides without regard to
// case. `position` is the name's place in the walk over one snapshot.
bool processNameMatches(const vb::String& imageName, const vb::String& param, int32_t matchType,
                        int32_t position);

// The process lists' name test, as the management service answered it: mode 1 the image
// name equals `name`, mode 2 it contains `name` (the empty text is in every name), both
// ignoring case. Every character of `name` stands for itself: "%", "_" and "[" are no
// wildcards, so a name that holds them never selects more than it says. Any other mode
// selects nothing.
bool imageNameSelected(vb::StringView imageName, vb::StringView name, int32_t mode);

}  // namespace qm
