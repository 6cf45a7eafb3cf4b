#include "comlib/my_dll.h"

#include <algorithm>

#include "comlib/call_frame.h"
#include "comlib/member_table.h"
#include "platform/com.h"

namespace qm {

vb::Variant MyDll::invoke(vb::StringView name, vb::CallKind kind, vb::Args args) {
    const int index = dll::memberIndex(name);
    if (index < 0) vb::raiseNoSuchMember(name);
    dll::CallArgs call;
    // A property assignment carries its value as the last argument; index arguments it has
    // none, so more than the value is a wrong count.
    if (args.size() > call.slots.size()) vb::raise(vb::err::WrongNumberOfArguments);
    call.given = args.size();
    std::copy(args.begin(), args.end(), call.slots.begin());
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
