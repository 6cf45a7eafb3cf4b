// What the path lookups of this folder share.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace qm {

// One element of get_常用系统文件夹路径 (a SystemFolderIndex: 4 the desktop, 19 the AppData
// folder) as text; "" when it cannot be read.
vb::String systemFolderElement(int32_t index);

}  // namespace qm
