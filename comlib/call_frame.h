// One call of a member of MyDll, shared by every way in: MyDll::invoke (late binding from
// C++), the COM object's IDispatch::Invoke and its vtable. The caller fills the arguments in
// parameter order; callMember checks their number, fills defaults, converts each to its
// declared type with VB's conversions, runs the member and reports which by-reference
// parameters it assigned, for the caller to copy back into its variables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

#include "comlib/member_table.h"
#include "runtime/error.h"
#include "runtime/object.h"
#include "runtime/variant.h"

namespace qm {
class MyDll;
}

namespace qm::dll {

// A caller's argument that its parameter cannot take (type mismatch 13, overflow 6), with
// the parameter's position, which COM reports to the caller.
class ArgumentError : public vb::Error {
public:
    ArgumentError(int32_t number, size_t position) : vb::Error(number), position_(position) {}
    size_t position() const noexcept { return position_; }

private:
    size_t position_;
};

// The arguments of one call. `slots[0 .. given)` hold what the caller passed, in parameter
// order, Missing for one left out; a property assignment passes its value as the one
// argument. After callMember the slots hold the converted arguments and what the member
// left in them; `writeBack` has bit i set for each by-reference parameter i whose value the
// caller's variable is to receive.
// Room for one call's arguments on the stack: only the slots in use are made, as a call
// by name is on every script host's path.
class Slots {
public:
    Slots() = default;
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    ~Slots() {
        for (size_t i = 0; i < n_; ++i) data()[i].~Variant();
    }
    static constexpr size_t capacity() { return kMaxParams; }
    size_t size() const { return n_; }
    // Makes the slots up to `n` (Empty ones).
    void grow(size_t n) {
        for (; n_ < n && n_ < kMaxParams; ++n_) new (data() + n_) vb::Variant();
    }
    // Makes the next slot, holding `v`; the capacity is the caller's to check.
    void push(const vb::Variant& v) { new (data() + n_++) vb::Variant(v); }
    vb::Variant* data() { return std::launder(reinterpret_cast<vb::Variant*>(raw_)); }
    vb::Variant& operator[](size_t i) { return data()[i]; }

private:
    alignas(vb::Variant) unsigned char raw_[kMaxParams * sizeof(vb::Variant)];
    size_t n_ = 0;
};

struct CallArgs {
    Slots slots;
    size_t given = 0;
    uint32_t writeBack = 0;
};

// What a member's code sees of its arguments: each already of its declared type (a String
// parameter holds a String, an Integer one an Integer, …; a Variant one the caller's value,
// Missing when left out without a default).
class Frame {
public:
    explicit Frame(vb::Variant* slots) : slots_(slots) {}

    const vb::Variant& arg(size_t i) const { return slots_[i]; }
    vb::TextView str(size_t i) const { return slots_[i].str(); }
    int16_t i16(size_t i) const { return slots_[i].integer(); }
    int32_t i32(size_t i) const { return slots_[i].lng(); }
    bool flag(size_t i) const { return slots_[i].boolean(); }

    // The caller's variable behind by-reference parameter i: what the member leaves here is
    // written back (a typed parameter keeps its type).
    vb::Variant& out(size_t i) {
        assigned_ |= 1u << i;
        return slots_[i];
    }
    void set(size_t i, vb::Variant value) { out(i) = std::move(value); }
    uint32_t assigned() const noexcept { return assigned_; }

private:
    vb::Variant* slots_;
    uint32_t assigned_ = 0;
};

// The code of one member; null for a declared member that this build does not bind.
using Body = vb::Variant (*)(MyDll& self, Frame& frame);
// Indexed like kMembers (properties have none: callMember serves them).
extern const std::array<Body, kMemberCount> kBodies;

// Calls member `index` of kMembers. Raises 438 for a member without code or a call kind it
// does not take (a method assigned to, a property called with arguments), 450 for more
// arguments than parameters, 449 for a required one left out, ArgumentError for one of the
// wrong type. The member's own failing steps never raise (it passes them over).
vb::Variant callMember(MyDll& self, size_t index, vb::CallKind kind, CallArgs& call);

// The value of a default as the type library records it, converted to the parameter's type.
vb::Variant defaultValue(const Param& param);

}  // namespace qm::dll
