#include "lib/environment/process_match.h"

#include "lib/condition/my_class_condition.h"

namespace qm {

bool processNameMatches(const vb::String& imageName, const vb::String& param, int32_t matchType,
                        int32_t) {
    // The parameter is parsed on every call (Items 0): a condition expression (MatchType 12)
    // may choose the spreadsheet host, whose choice walks the processes again and so
    // replaces the matcher's parse.
    return isMatchTrue(kj::IsMatchAnyParam(vb::Variant(imageName), vb::Variant(param),
                                           int16_t(matchType), 3, u",", 2, 1, 0, false));
}

bool imageNameSelected(vb::StringView imageName, vb::StringView name, int32_t mode) {
    if (mode == 1) return vb::equalsIgnoreCase(imageName, name);
    if (mode != 2) return false;
    if (name.size() > imageName.size()) return false;
    return vb::upperCased(imageName).find(vb::upperCased(name)) != vb::String::npos;
}

}  // namespace qm
