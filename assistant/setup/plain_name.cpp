/*
 * Rejects the whole-name cases first, then checks each character; the name passes only if no rule
 * fails.
 */
#include "assistant/setup/plain_name.h"

namespace qm {

bool isPlainFileName(vb::StringView name) {
    if (name.empty() || name == u"." || name == u"..") return false;
    if (name.back() == u'.' || name.back() == u' ') return false;
    for (char16_t c : name) {
        if (c < 0x20 || c == 0x7F) return false;
        if (vb::StringView(u"\\/:*?\"<>|").find(c) != vb::StringView::npos) return false;
    }
    return true;
}

}  // namespace qm
