// Late-bound objects as VB sees them: a type name and members called by name.
// Our own classes answer invoke() from a member table (MemberTable below); a COM object on
// Windows is wrapped in the same interface by the platform layer.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "runtime/ref.h"
#include "runtime/string.h"

namespace vb {

class Variant;

// How a member is called, with the values of IDispatch's DISPATCH_* flags.
enum class CallKind : uint16_t {
    Method = 1,  // a Sub or Function call
    Get = 2,     // property read (also a method call without arguments in VB's eyes)
    Let = 4,     // property assignment of a value; the value is the last argument
    Set = 8,     // property assignment of an object reference; the value is the last argument
};

// Arguments in call order. A by-reference parameter is written back by the callee into its
// slot; the caller copies the slots back into its variables. Omitted optional arguments
// are Missing.
using Args = std::span<Variant>;

class Object : public RefCounted {
public:
    // The name TypeName reports for the object ("Collection", "Dictionary", "MyDll", …).
    virtual String typeName() const = 0;
    // Calls a member by name; the empty name is the default member. Raises 438 for an
    // unknown member.
    virtual Variant invoke(StringView name, CallKind kind, Args args);
};

using ObjectRef = Ref<Object>;

// Calls a member of the object that `target` holds: error 91 when it holds Nothing,
// 424 when it holds no object.
Variant callByName(const Variant& target, StringView name, CallKind kind, Args args);
Variant callByName(const Variant& target, StringView name, CallKind kind,
                   std::initializer_list<Variant> args);

// The argument at `i`, or Missing when the caller passed fewer.
const Variant& argAt(Args args, size_t i);

[[noreturn]] void raiseNoSuchMember(StringView name);

}  // namespace vb
