// TEMPORARY (branch only, replaced by IsMatchAnyParam before landing).
#include "assistant/environment/process_match.h"

#include "runtime/convert.h"
#include "runtime/text.h"

namespace qm {

// True when any comma-separated part of `param` equals `imageName` (type 1) or occurs in it (other
// types). The fourth parameter is ignored, and an empty part is contained in every name.
bool processNameMatches(const vb::String& imageName, const vb::String& param, int32_t matchType,
                        int32_t) {
    const vb::Array parts = vb::Split(param, u",");
    for (int32_t i = 0; i <= parts.ubound(); ++i) {
        const vb::String p = vb::TextOf(parts.get(i));
        if (matchType == 1 ? imageName == p : imageName.find(p) != vb::String::npos) return true;
    }
    return false;
}

}  // namespace qm
