// The text form of a value for the text helpers: vb::TryCStr's, except that an error value
// has none either, so that the caller skips the step as a failing conversion would.
#pragma once

#include <optional>

#include "runtime/convert.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

inline std::optional<vb::String> textFormOf(const vb::Variant& v) {
    if (v.isError()) return std::nullopt;
    return vb::TryCStr(v);
}

}  // namespace qm
