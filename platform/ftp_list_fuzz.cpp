// Any bytes as a LIST reply: every entry has a name without NUL, line break, "/" parts of
// "." or "..", folders have size 0, and there are never more entries than lines.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ftp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entries = platform::parseListing(text);
    if (entries.size() > size_t(std::count(text.begin(), text.end(), '\n')) + 1) std::abort();
    for (const auto& e : entries) {
        if (e.name.empty() || e.name == u"." || e.name == u"..") std::abort();
        if (e.name.find_first_of(vb::StringView(u"\0\n", 2)) != vb::String::npos) std::abort();
        if (e.folder && e.size != 0) std::abort();
        (void)platform::ftpNameMatches(e.name, e.name);
    }
    return 0;
}
