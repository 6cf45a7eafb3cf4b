#include "comlib/call_frame.h"

#include "comlib/my_dll.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm::dll {

namespace {

[[noreturn]] void mismatch(size_t position) { throw ArgumentError(vb::err::TypeMismatch, position); }

// The argument converted to the parameter's type as VB converts an argument passed to a
// typed parameter. A value already of the type is kept as it is (no copy of a text).
void convert(vb::Variant& v, Type type, size_t position) {
    auto via = [&](vb::VarType to) {
        if (v.type() == to) return;
        // VB refuses Null, error values, arrays and Nothing for a typed scalar parameter.
        if (v.isNull() || v.isError() || v.isArray() || v.isNothing()) mismatch(position);
        try {
            v = vb::coerce(v, to);
        } catch (const vb::Error& e) {
            // Raised again as the argument's own error, with its place in the call.
            throw ArgumentError(e.number() == vb::err::Overflow ? vb::err::Overflow : vb::err::TypeMismatch,
                                position);
        }
    };
    switch (type) {
        case Type::String: via(vb::vbString); break;
        case Type::Integer: via(vb::vbInteger); break;
        case Type::Long: via(vb::vbLong); break;
        case Type::Boolean: via(vb::vbBoolean); break;
        case Type::Variant: break;
        case Type::Object:
            if (!v.isObject()) mismatch(position);
            break;
        case Type::ByteArray:
            if (!v.isArray() || v.array().elemType() != vb::vbByte) mismatch(position);
            break;
    }
}

vb::Variant readProperty(MyDll& o, int16_t number) {
    switch (number) {
        case 1: return vb::Variant(o.hConnection);
        case 2: return o.cd;
        case 3: return o.ed;
        case 4: return o.xls_dll;
        case 5: return o.xls;
        case 6: return o.conn;
        case 7: return o.rst;
        case 8: return vb::Variant(o.sql_rst);
        case 9: return vb::Variant(o.table);
        default: return vb::Variant(o.浏览器控制);
    }
}

void writeProperty(MyDll& o, int16_t number, const vb::Variant& v) {
    switch (number) {
        case 1: o.hConnection = v.lng(); break;
        case 2: o.cd = v; break;
        case 3: o.ed = v; break;
        case 4: o.xls_dll = v; break;
        case 5: o.xls = v; break;
        case 6: o.conn = v; break;
        case 7: o.rst = v; break;
        case 8: o.sql_rst = v.str(); break;
        case 9: o.table = v.str(); break;
        default: o.浏览器控制 = v.boolean(); break;
    }
}

vb::Variant callProperty(MyDll& self, const Member& m, vb::CallKind kind, CallArgs& call) {
    if (kind == vb::CallKind::Get || kind == vb::CallKind::Method) {
        if (call.given != 0) vb::raise(vb::err::WrongNumberOfArguments);
        return readProperty(self, m.number);
    }
    if (call.given != 1) vb::raise(vb::err::WrongNumberOfArguments);
    call.slots.grow(1);
    vb::Variant& value = call.slots[0];
    if (value.isMissing()) vb::raise(vb::err::ArgumentNotOptional);
    // An object property stores the reference whether the caller assigns with Set or (as
    // JScript does for an object) with a plain put; anything but an object is refused.
    convert(value, m.type, 0);
    writeProperty(self, m.number, value);
    return {};
}

// Whether a result is of its declared type already (most are): the call then skips
// makeDeclared.
inline bool isDeclared(const vb::Variant& v, Type type) {
    switch (type) {
        case Type::String: return v.type() == vb::vbString;
        case Type::Integer: return v.type() == vb::vbInteger;
        case Type::Long: return v.type() == vb::vbLong;
        case Type::Boolean: return v.type() == vb::vbBoolean;
        default: return false;
    }
}

// Makes the member's result its declared type: a Boolean, Integer, Long or String result
// is one whatever the code built; a Byte() result without bytes is an unallocated Byte().
// In place: most results are of their type already and are not moved.
void makeDeclared(vb::Variant& v, Type type) {
    auto as = [&](vb::VarType to) {
        if (v.type() == to) return;
        v = vb::valueOr([&] { return vb::coerce(v, to); }, vb::defaultValueOf(to));
    };
    switch (type) {
        case Type::String: as(vb::vbString); break;
        case Type::Integer: as(vb::vbInteger); break;
        case Type::Long: as(vb::vbLong); break;
        case Type::Boolean: as(vb::vbBoolean); break;
        case Type::ByteArray:
            if (!v.isArray() || v.array().elemType() != vb::vbByte) v = vb::Variant(vb::Array(vb::vbByte));
            break;
        default: break;
    }
}

// The call itself, shared by the COM object's ways in (callMember) and by MyDll::invoke,
// into which it is compiled inline: a call by name from C++ costs little more than the
// member.
// A method's call: one named result, which the compiler builds in the caller's return slot
// (reading a result back from a copy on the stack stalls the processor on every call).
[[gnu::always_inline]] inline vb::Variant callMethodInline(MyDll& self, size_t index, const Member& m,
                                                            vb::CallKind kind, CallArgs& call) {
    // A method is called, or read as a property without arguments (VB's view of a function).
    if (kind != vb::CallKind::Method && kind != vb::CallKind::Get) vb::raise(vb::err::NoSuchMember);
    const Body body = kBodies[index];
    if (!body) vb::raise(vb::err::NoSuchMember);
    const size_t count = m.params.size();
    if (call.given > count) vb::raise(vb::err::WrongNumberOfArguments);

    call.slots.grow(count);
    for (size_t i = 0; i < count; ++i) {
        const Param& p = m.params[i];
        vb::Variant& v = call.slots[i];
        if (i >= call.given) v = vb::Variant::missing();
        if (v.isMissing()) {
            if (!p.optional) vb::raise(vb::err::ArgumentNotOptional);
            v = defaultValue(p);
            continue;  // defaults are of the parameter's type already
        }
        if (p.type != Type::Variant) convert(v, p.type, i);
    }

    Frame frame(call.slots.data());
    vb::Variant result = body(self, frame);

    // What the member assigned goes back into the caller's by-reference variables.
    if (frame.assigned() != 0) {
        uint32_t written = 0;
        for (size_t i = 0; i < count && i < call.given; ++i) {
            if (!(frame.assigned() & (1u << i)) || m.params[i].pass != Pass::ByRef) continue;
            written |= 1u << i;
        }
        call.writeBack = written;
    }
    if (m.type != Type::Variant && !isDeclared(result, m.type)) makeDeclared(result, m.type);
    return result;
}

[[gnu::always_inline]] inline vb::Variant callMemberInline(MyDll& self, size_t index, vb::CallKind kind,
                                                            CallArgs& call) {
    call.writeBack = 0;
    if (index >= kMemberCount) vb::raise(vb::err::NoSuchMember);
    const Member& m = kMembers[index];
    if (m.kind == Kind::Property) return callProperty(self, m, kind, call);
    return callMethodInline(self, index, m, kind, call);
}

}  // namespace

vb::Variant defaultValue(const Param& p) {
    switch (p.value.kind) {
        case Default::Kind::None: return vb::Variant::missing();
        case Default::Kind::Text: return vb::Variant(vb::String(p.value.text));
        case Default::Kind::Boolean: return vb::Variant(p.value.flag);
        case Default::Kind::Number:
            if (p.type == Type::Long) return vb::Variant(int32_t(p.value.number));
            return vb::Variant(int16_t(p.value.number));
    }
    return vb::Variant::missing();
}

vb::Variant callMember(MyDll& self, size_t index, vb::CallKind kind, CallArgs& call) {
    return callMemberInline(self, index, kind, call);
}

}  // namespace qm::dll

namespace qm {

// Here rather than beside the class: the call is compiled into it inline.
vb::Variant MyDll::invoke(vb::StringView name, vb::CallKind kind, vb::Args args) {
    // A caller mostly calls the member it called last: its name, spelled the same, is
    // recognised without the lookup.
    int index = lastMember_;
    if (index < 0 || !dll::sameSpelling(dll::kMembers[size_t(index)].name, name)) {
        index = dll::memberIndex(name);
        if (index < 0) vb::raiseNoSuchMember(name);
        lastMember_ = index;
    }
    dll::CallArgs call;
    // A property assignment carries its value as the last argument; index arguments it has
    // none, so more than the value is a wrong count.
    if (args.size() > call.slots.capacity()) vb::raise(vb::err::WrongNumberOfArguments);
    call.given = args.size();
    for (const vb::Variant& a : args) call.slots.push(a);
    vb::Variant result = dll::callMemberInline(*this, size_t(index), kind, call);
    if (call.writeBack != 0) {
        for (size_t i = 0; i < args.size(); ++i)
            if (call.writeBack & (1u << i)) args[i] = std::move(call.slots[i]);
    }
    return result;
}

}  // namespace qm
