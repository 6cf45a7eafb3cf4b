// A small XML reader for the replies of web services (the object-storage listing): the
// whole document as a tree of elements, names by their local part (a prefix and the
// namespaces are dropped), each element with its attributes and its own text.
//
// It reads elements, attributes, text, the five named entities and numeric character
// references, CDATA sections, comments, processing instructions and the declaration, in
// UTF-8 (a byte-order mark skipped), UTF-16 with its byte-order mark, or the encoding the
// declaration names. A document type declaration is refused (no entity of the document's
// own is ever expanded), as is anything not well-formed: the reason then says what and
// where. Nesting is bounded at kXmlMaxDepth and the input at kXmlMaxBytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/string.h"

namespace qm::net {

inline constexpr int kXmlMaxDepth = 256;
inline constexpr size_t kXmlMaxBytes = 64 * 1024 * 1024;

struct XmlElement {
    vb::String name;  // the local name
    // Local names and values, in document order; namespace declarations left out.
    std::vector<std::pair<vb::String, vb::String>> attributes;
    // The character data directly inside the element (CDATA included), in document order;
    // line ends read as line feeds.
    vb::String text;
    std::vector<XmlElement> children;

    // The first child of that local name, or nullptr.
    const XmlElement* child(vb::StringView localName) const;
    // Its text, or "" when there is no such child.
    vb::String childText(vb::StringView localName) const;
    // Every element of that local name below this one (not this one), in document order.
    void collect(vb::StringView localName, std::vector<const XmlElement*>& out) const;
};

struct XmlDocument {
    std::optional<XmlElement> root;  // nullopt when the text is not well-formed
    vb::String reason;               // why not, with the line and column
};

XmlDocument parseXml(std::string_view bytes);

}  // namespace qm::net
