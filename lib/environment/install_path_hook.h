// The install-path lookup as the inventory (mode 2, when the registry names nothing) and the
// Chrome for Testing test (the standard Chrome's folder) ask it: get_常用App安装路径 for one
// InstallPathKind with no search folder and no name, a file, exact, a final backslash, no
// recommended path and no new folder.
//
// The lookup is installed here by the code that builds it (the install-path part of
// MyClassEnvironment), so that these callers need not link against it; tests install a
// double. With none installed nothing is looked up: the inventory's mode 2 answers from the
// registry alone, and the standard Chrome counts as not found.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace qm {

using InstallPathLookup = vb::String (*)(int32_t kind);

// nullptr: none.
void setInstallPathLookup(InstallPathLookup lookup);
// The installed lookup's answer for `kind`; "" when none is installed.
vb::String lookUpInstallPath(int32_t kind);

}  // namespace qm
