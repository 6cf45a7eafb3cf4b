// Value helpers of the keyed-data folder. Internal to lib/.
#pragma once

#include "runtime/array.h"
#include "runtime/error.h"
#include "runtime/variant.h"

namespace qm {

// The array a value holds; error 13 where VB's read of a non-array would fail.
inline const vb::Array& arrayIn(const vb::Variant& v) {
    if (!v.isArray()) vb::raise(vb::err::TypeMismatch);
    return v.array();
}

}  // namespace qm
