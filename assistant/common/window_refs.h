// The two process-wide references to the window 环境配置, through which setup/, browser/
// and check/ reach the window without knowing it (nothing outside the window includes
// window/). Both are Nothing until the window sets them; while they are, a write through
// them raises error 91, which every writer passes over (the command-line road has no
// window).
#pragma once

#include <functional>

#include "runtime/variant.h"

namespace qm {

// The window whose controls the progress and help texts go to.
vb::Variant& oUF();
// The default form of the control lookups; always the same object as oUF.
vb::Variant& CurrentForm();
// Sets both references to `form` (Nothing clears them).
void setWindowReferences(const vb::Variant& form);

// Shows the one window without waiting, creating and loading it first when there is none.
// The program's entry binds it (start-up does not build the window); unbound, it does
// nothing, and a test binds a recorder.
std::function<void()>& windowOpener();

}  // namespace qm
