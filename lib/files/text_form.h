// The text form of a value for the text helpers: CStr's text, or nothing for a value that
// has none (Null, an array, an object without a default value, an error value), so that the
// caller can skip the step as a failing conversion would.
#pragma once

#include <optional>

#include "runtime/convert.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

inline std::optional<vb::String> textFormOf(const vb::Variant& v) {
    if (v.isString()) return v.str();
    if (v.isError() || v.isNull() || v.isArray()) return std::nullopt;
    try {
        return vb::CStr(v);
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

}  // namespace qm
