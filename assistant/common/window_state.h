// The window-state part of MyClass's check members: whether the assistant's window is up or
// has gone, read late-bound through the window references, so that the browser code's waits
// end when the window closes and the catalogue asks its questions only while the window is
// up. One process-wide instance, myClassWindowState(); the check's other members are in
// check/my_class_check.h.
#pragma once

#include "runtime/variant.h"

namespace qm {

class MyClassWindowState {
public:
    MyClassWindowState() = default;
    MyClassWindowState(const MyClassWindowState&) = delete;
    MyClassWindowState& operator=(const MyClassWindowState&) = delete;

    // Whether the window held by oUF has gone: its Name cannot be read (also while oUF is
    // Nothing, before the window exists or on the command-line road).
    bool form_is_oUF关闭();

    // Whether the window `uf` is up: visible and with an active control. Nothing, Empty or
    // Missing in `uf` is replaced by oUF in the caller's variable first. A window that is
    // gone, or a value that is no window, answers false. A Boolean Variant.
    vb::Variant form_is_窗体启动完成(vb::Variant& uf);
    vb::Variant form_is_窗体启动完成(vb::Variant&& uf = vb::Variant::missing());
};

// The one process-wide instance, created on first use.
MyClassWindowState& myClassWindowState();

}  // namespace qm
