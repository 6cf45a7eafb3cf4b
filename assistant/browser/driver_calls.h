// Late-bound calls on the browser driver as the session and tab routines make them: a failed
// call (or no driver at all) is passed over and leaves what it would have set unchanged.
#pragma once

#include <initializer_list>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

bool holdsObject(const vb::Variant& v);
// The member's answer, or Empty when the call failed or `target` holds no object.
vb::Variant tryDriverCall(const vb::Variant& target, vb::StringView member, std::initializer_list<vb::Variant> args = {});
// A value's text; "" for Empty, Null, objects, arrays and what does not convert.
vb::String textOrEmpty(const vb::Variant& v);
// The address under `cd`; "" when it cannot be read.
vb::String cdAddress();

}  // namespace qm
