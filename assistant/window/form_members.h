// How the window model's late-bound members read their arguments, and the error numbers VB's
// controls raise beyond the runtime's own: shared by the form's and the controls' member
// tables, and by nothing outside the model.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/object.h"
#include "runtime/variant.h"

namespace qm::window {

constexpr int32_t kInvalidPropertyValue = 380;
constexpr int32_t kInvalidPropertyArrayIndex = 381;
constexpr int32_t kReadOnlyAtRunTime = 382;
constexpr int32_t kReadOnlyProperty = 383;
constexpr int32_t kControlNotFound = 730;

inline bool isAssignment(vb::CallKind kind) {
    return kind == vb::CallKind::Let || kind == vb::CallKind::Set;
}

inline const vb::Variant& required(vb::Args args, size_t i) {
    const vb::Variant& v = vb::argAt(args, i);
    if (v.isMissing()) vb::raise(vb::err::ArgumentNotOptional);
    return v;
}

// A property takes a plain value: an object is not read through its default member here.
inline void requireScalar(const vb::Variant& v) {
    if (v.isObject() || v.isArray()) vb::raise(vb::err::TypeMismatch);
}

inline vb::String textValue(const vb::Variant& v) {
    requireScalar(v);
    return vb::CStr(v);
}

inline int32_t longValue(const vb::Variant& v) {
    requireScalar(v);
    return vb::CLng(v);
}

inline bool boolValue(const vb::Variant& v) {
    requireScalar(v);
    return vb::CBool(v);
}

// Positions and sizes are Singles in VB; the model keeps whole twips.
inline int32_t twipsValue(const vb::Variant& v) {
    requireScalar(v);
    const double d = vb::CDbl(v);
    if (!(std::fabs(d) < 2147483647.0)) vb::raise(vb::err::Overflow);
    return int32_t(std::lround(d));
}

inline void readOnly(vb::CallKind kind) {
    if (isAssignment(kind)) vb::raise(kReadOnlyProperty);
}

}  // namespace qm::window
