/*
 * Wraps late-bound calls so that a missing object or a failed call yields Empty or empty text
 * instead of an error; cdAddress chains both for the Url of cd().
 */
#include "assistant/browser/driver_calls.h"

#include "assistant/browser/cd.h"
#include "runtime/convert.h"
#include "runtime/object.h"
#include "runtime/resume.h"

namespace qm {

bool holdsObject(const vb::Variant& v) { return v.isObject() && !v.isNothing(); }

vb::Variant tryDriverCall(const vb::Variant& target, vb::StringView member, std::initializer_list<vb::Variant> args) {
    if (!holdsObject(target)) return vb::Variant();
    // valueOr gives the fallback Empty when the call fails.
    return vb::valueOr([&] { return vb::callByName(target, member, vb::CallKind::Method, args); }, vb::Variant());
}

vb::String textOrEmpty(const vb::Variant& v) {
    return vb::valueOr(
        [&] { return v.isEmpty() || v.isNull() || v.isObject() || v.isArray() ? vb::String() : vb::CStr(v); },
        vb::String());
}

vb::String cdAddress() { return textOrEmpty(tryDriverCall(cd(), u"Url")); }

}  // namespace qm
