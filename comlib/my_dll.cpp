#include "comlib/my_dll.h"

#include "comlib/call_frame.h"
#include "comlib/member_table.h"
#include "platform/com.h"

namespace qm {

vb::Variant MyDll::invoke(vb::StringView name, vb::CallKind kind, vb::Args args) {
    // A caller mostly calls the member it called last: its name, spelled the same, is
    // recognised without the lookup.
    int index = lastMember_;
    if (index < 0 || dll::kMembers[size_t(index)].name != name) {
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
    vb::Variant result = dll::callMember(*this, size_t(index), kind, call);
    for (size_t i = 0; i < args.size(); ++i)
        if (call.writeBack & (1u << i)) args[i] = std::move(call.slots[i]);
    return result;
}

bool MyDll::knows(vb::StringView name) { return dll::memberIndex(name) >= 0; }

void registerMyDllClass() {
    platform::registerFactory(dll::kProgId, [] { return vb::ObjectRef(MyDll::create()); });
}

void unregisterMyDllClass() { platform::unregisterFactory(dll::kProgId); }

}  // namespace qm
