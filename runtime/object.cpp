/*
 * Gives the base late-bound call behaviour: the default Object::invoke raises the no-such-member
 * error, argAt pads short argument lists with one shared Missing value, and callByName checks the
 * target before handing the call to the object's own invoke.
 */
#include "runtime/object.h"

#include "runtime/variant.h"

namespace vb {

Variant Object::invoke(StringView name, CallKind, Args) { raiseNoSuchMember(name); }

void raiseNoSuchMember(StringView) { raise(err::NoSuchMember); }

const Variant& argAt(Args args, size_t i) {
    static const Variant missing = Variant::missing();
    return i < args.size() ? args[i] : missing;
}

Variant callByName(const Variant& target, StringView name, CallKind kind, Args args) {
    if (!target.isObject()) raise(err::ObjectRequired);
    Object* o = target.objectPtr();
    if (!o) raise(err::ObjectVariableNotSet);
    ObjectRef keep(o);  // the call may drop the caller's last reference
    return o->invoke(name, kind, args);
}

Variant callByName(const Variant& target, StringView name, CallKind kind,
                   std::initializer_list<Variant> args) {
    // Initializer-list elements are const, but Args must be writable for by-reference write-back,
    // so the callee writes into this local copy instead.
    std::vector<Variant> copy(args);
    return callByName(target, name, kind, Args(copy));
}

}  // namespace vb
