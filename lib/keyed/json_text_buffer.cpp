// The text buffer of the JSON module (json.h): a reserved text that doubles when full.
#include "lib/keyed/json.h"

namespace qm {

using vb::String;
using vb::StringView;

void JsonBufferAdd(String& buffer, StringView addition, int32_t& inUse, int32_t& capacity) {
    const int32_t length = int32_t(addition.size());
    if (int64_t(inUse) + length > capacity) {
        const int32_t grow = capacity < length ? length : capacity;
        capacity += grow;
        buffer.resize(size_t(capacity), u' ');
    }
    buffer.replace(size_t(inUse), addition.size(), addition);
    inUse += length;
}

String JsonBufferText(const String& buffer, int32_t inUse) {
    if (inUse <= 0) return {};
    return buffer.substr(0, size_t(inUse));
}

}  // namespace qm
