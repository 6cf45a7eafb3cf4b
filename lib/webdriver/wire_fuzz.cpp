// Any bytes as what chromedriver sends back: the framing gives a whole reply only inside
// the buffer, and a body read as the driver reads it maps to the caller's values without
// failing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/webdriver/values.h"
#include "lib/webdriver/wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const qm::webdriver::ReplyFrame f = qm::webdriver::frameReply(bytes);
    if (f.state == qm::webdriver::ReplyFrame::Complete) {
        if (f.bodyStart > size || f.bodyLength > size - f.bodyStart) std::abort();
        if (f.bodyLength > qm::webdriver::kMaxReplyBytes) std::abort();
    }
    const std::string_view body =
        f.state == qm::webdriver::ReplyFrame::Complete ? bytes.substr(f.bodyStart, f.bodyLength) : bytes;
    const vb::Variant tree = qm::webdriver::readJson(body);
    qm::webdriver::fromWire(tree, [](const vb::String& id) { return vb::Variant(id); });
    return 0;
}
