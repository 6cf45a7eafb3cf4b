/*
 * Ties MyDll to the member table and the platform factories: knows() asks memberIndex, and the
 * register pair adds or removes the ProgID's creator.
 */
#include "comlib/my_dll.h"

#include "comlib/call_frame.h"
#include "comlib/member_table.h"
#include "platform/com.h"

namespace qm {

bool MyDll::knows(vb::StringView name) { return dll::memberIndex(name) >= 0; }

void registerMyDllClass() {
    platform::registerFactory(dll::kProgId, [] { return vb::ObjectRef(MyDll::create()); });
}

void unregisterMyDllClass() { platform::unregisterFactory(dll::kProgId); }

}  // namespace qm
