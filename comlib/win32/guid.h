// The member table's identities as the system's GUIDs.
#pragma once

#include <windows.h>

#include "comlib/member_table.h"

namespace qm::dll::com {

inline GUID guidOf(const Guid& g) {
    GUID out;
    out.Data1 = g.data1;
    out.Data2 = g.data2;
    out.Data3 = g.data3;
    for (int i = 0; i < 8; ++i) out.Data4[i] = g.data4[i];
    return out;
}

}  // namespace qm::dll::com
