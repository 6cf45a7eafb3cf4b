// Any text as a command line: decoding never raises, and when both separators are set and
// every body item holds the name-value separator exactly once, encoding the decoded names
// and values under the decoded header gives back the decoded whole string.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "assistant/common/start_param.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace {

bool holdsOnce(vb::StringView text, vb::StringView sep) {
    const size_t first = text.find(sep);
    return first != vb::StringView::npos && text.find(sep, first + sep.size()) == vb::StringView::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const vb::String text = vb::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    vb::Variant names = vb::Variant::missing(), values = vb::Variant::missing();
    vb::String header(qm::kj::kDefaultStartHeader), arg = text;
    const vb::Variant parts = qm::kj::argS(names, values, header, 2, arg);

    const vb::Array& fields = parts.array().cat(qm::kj::kStartFields).array();
    if (fields.ubound() < qm::kj::kFieldNameSeparator) return 0;
    const vb::String itemSep = vb::CStr(fields.get(qm::kj::kFieldItemSeparator));
    const vb::String nameSep = vb::CStr(fields.get(qm::kj::kFieldNameSeparator));
    if (itemSep.empty() || nameSep.empty() || !values.isArray()) return 0;
    const vb::Variant& items = parts.array().cat(qm::kj::kStartItems);
    if (!items.isArray()) return 0;
    for (int32_t i = items.array().lbound(); i <= items.array().ubound(); ++i)
        if (!holdsOnce(vb::CStr(items.array().get(i)), nameSep)) return 0;

    vb::String again = header, unused;
    const vb::Variant encoded = qm::kj::argS(names, values, again, 1, unused);
    if (vb::CStr(encoded.array().get(qm::kj::kStartWhole)) != vb::CStr(parts.array().get(qm::kj::kStartWhole)))
        std::abort();
    return 0;
}
