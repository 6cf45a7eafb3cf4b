// Calling MyDll by name as the workbooks' macros do, for the tests. Header-only, included by
// tests alone.
#pragma once

#include <vector>

#include "comlib/my_dll.h"
#include "runtime/object.h"
#include "runtime/variant.h"

namespace qm::testing {

// Calls a member with the caller's variables, which receive what it writes back.
inline vb::Variant call(MyDll& o, vb::StringView name, std::vector<vb::Variant>& args) {
    return o.invoke(name, vb::CallKind::Method, vb::Args(args));
}
// Calls a member with values (what it writes back goes nowhere).
inline vb::Variant call(MyDll& o, vb::StringView name, std::vector<vb::Variant>&& args) {
    return call(o, name, args);
}

}  // namespace qm::testing
