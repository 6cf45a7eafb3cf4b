// The check part of MyClass: the numbered pre-check of the programs the workbooks need and
// the environment check that repairs, updates and reports. One process-wide instance,
// myClassCheck(); the assistant assembles MyClass from this part and the others.
//
// The check's members that rooms below the check call are parts of their own on the common
// floor: the stopwatch and time-out timers (common/timers.h), the tests of the window's
// state (common/window_state.h), the host's workbooks and the helper programs
// (common/workbook_helpers.h) and the COM library's object (common/library_object.h).
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class MyClassCheck {
public:
    MyClassCheck() = default;
    MyClassCheck(const MyClassCheck&) = delete;
    MyClassCheck& operator=(const MyClassCheck&) = delete;

    // ---- The environment check (pre_check.cpp) ----

    // Whether the programs the workbooks need are installed and agree: an array from 0 of
    // (passed, text). The inventory is asked about Chrome and SeleniumBasic (with a version),
    // the MySQL connector (else its installer in either Program Files folder), the WPS macro
    // plug-in (only where WPS Office is installed); with Chrome and SeleniumBasic both there,
    // the browser's major version (from its files) against the driver's and the baseline 139.
    // Each finding is one numbered line; the text names the maker's site first and, when
    // something is missing, the assistant by the window's appName caption. Never raises.
    vb::Variant set_验证检测_预检();

    // The environment check (environment_check.cpp): after a passed pre-check it repairs the
    // main folder's layout, closes the host's data workbooks (asking before it drops changes),
    // updates the assistant, the base data, the library and the templates, ends and deletes
    // older copies of the assistant (never this process), gathers the browser's, driver's,
    // library's, host's and computer's facts into a numbered report with one remedy, asks
    // Yes/No ("Orsanto"), runs the remedy's Yes action and leaves the report on the
    // clipboard. `ele` shows "进行中…" meanwhile (Nothing: no caption changes); `No` forces
    // a remedy case; `ts` logs the step numbers. Never raises; Empty.
    vb::Variant set_验证检测按钮功能(const vb::Variant& ele = vb::Variant::nothing(), int16_t No = 0, bool ts = false);
};

// The one process-wide instance, created on first use.
MyClassCheck& myClassCheck();

}  // namespace qm
