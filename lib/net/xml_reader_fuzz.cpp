// Any bytes as an XML document: the reader gives a tree or a reason, within its bounds.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/net/xml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const qm::net::XmlDocument doc = qm::net::parseXml(std::string_view(reinterpret_cast<const char*>(data), size));
    if (doc.root.has_value() == !doc.reason.empty()) std::abort();
    if (doc.root) {
        std::vector<const qm::net::XmlElement*> found;
        doc.root->collect(u"Contents", found);
    }
    return 0;
}
