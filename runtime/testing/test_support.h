// Helpers the test programs share. Header-only and included by tests alone: nothing here
// is compiled into a library.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/array.h"
#include "runtime/error.h"
#include "runtime/object.h"
#include "runtime/variant.h"

namespace vb {

// The VB error number that f raises, 0 when it returns normally.
template <class F>
int32_t errorOf(F&& f) {
    try {
        (void)std::forward<F>(f)();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

// A 0-based Variant array, as Array(...) gives it.
inline Variant vec(std::vector<Variant> items) { return Array::vector(std::move(items)); }

// A one-element array, where any array operand will do.
inline Variant anArray() { return Array::vector({Variant(int32_t(1))}); }

// An object whose default member (the empty name) yields a value, or that has none.
class Boxed : public Object {
public:
    explicit Boxed(Variant value, bool hasDefault = true)
        : value_(std::move(value)), hasDefault_(hasDefault) {}
    String typeName() const override { return u"Boxed"; }
    Variant invoke(StringView name, CallKind kind, Args args) override {
        if (name.empty() && hasDefault_) return value_;
        return Object::invoke(name, kind, args);
    }

private:
    Variant value_;
    bool hasDefault_;
};

inline Variant boxed(Variant v) { return makeRef<Boxed>(std::move(v)); }
inline Variant boxedWithoutDefault() { return makeRef<Boxed>(Variant(), false); }

}  // namespace vb
