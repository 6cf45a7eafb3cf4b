// Any bytes as what a server sends before the body, as a Content-Range value and as a
// Location taken against an address: the parsers give a result or nothing, never more than
// they were given.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/http.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const platform::HeaderBlock block = platform::parseHeaderBlock(bytes);
    if (block.headers.size() > size) std::abort();
    const vb::String text = vb::fromUtf8(bytes);
    if (const auto range = platform::parseContentRange(text)) {
        if (!range->unsatisfied && (range->first > range->last || (range->total && range->last >= *range->total)))
            std::abort();
    }
    if (const auto url = platform::parseUrl(text)) {
        if (url->pathAndQuery.empty() || url->pathAndQuery[0] != u'/') std::abort();
    }
    platform::parseUrl(platform::resolveUrl(u"https://a.example.com/dir/page?q", text));
    return 0;
}
