#include "assistant/browser/driver_calls.h"

#include "assistant/browser/cd.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/object.h"

namespace qm {

bool holdsObject(const vb::Variant& v) { return v.isObject() && !v.isNothing(); }

vb::Variant tryDriverCall(const vb::Variant& target, vb::StringView member, std::initializer_list<vb::Variant> args) {
    if (!holdsObject(target)) return vb::Variant();
    try {
        return vb::callByName(target, member, vb::CallKind::Method, args);
    } catch (const vb::Error&) {
        return vb::Variant();
    }
}

vb::String textOrEmpty(const vb::Variant& v) {
    try {
        return v.isEmpty() || v.isNull() || v.isObject() || v.isArray() ? vb::String() : vb::CStr(v);
    } catch (const vb::Error&) {
        return vb::String();
    }
}

vb::String cdAddress() { return textOrEmpty(tryDriverCall(cd(), u"Url")); }

}  // namespace qm
