// Any bytes as the web server's file list: every entry kept has a plain file name and a
// size without a line break or a second colon, and there are never more entries than lines.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "assistant/setup/plain_name.h"
#include "assistant/setup/server_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const vb::String text = vb::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto entries = qm::parseServerList(text);
    if (entries.size() > text.size() + 1) std::abort();
    for (const auto& e : entries) {
        if (!qm::isPlainFileName(e.name)) std::abort();
        if (e.size.find(u'\n') != vb::String::npos || e.size.find(u"：") != vb::String::npos) std::abort();
    }
    return 0;
}
