// The install-path lookup as the inventory (mode 2, when the registry names nothing) and the
// Chrome for Testing test (the standard Chrome's folder) ask it: get_常用App安装路径 for one
// InstallPathKind with no search folder and no name, a file, exact, a final backslash, no
// recommended path and no new folder.
//
// Without an installed double the lookup is MyClassEnvironment's own; tests install a double
// to see what is asked, or to answer without the disk.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace qm {

using InstallPathLookup = vb::String (*)(int32_t kind);

// nullptr: the lookup itself again.
void setInstallPathLookup(InstallPathLookup lookup);
// The installed double's answer for `kind`, else the lookup's.
vb::String lookUpInstallPath(int32_t kind);

}  // namespace qm
