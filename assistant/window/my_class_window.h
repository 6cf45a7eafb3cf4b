// The window's part of MyClass: the hover help and the fold toggle, which the window's
// handlers call. Both work late-bound, on whatever the window references hold.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/variant.h"

namespace qm {

class MyClassWindow {
public:
    MyClassWindow() = default;
    MyClassWindow(const MyClassWindow&) = delete;
    MyClassWindow& operator=(const MyClassWindow&) = delete;

    // Hover help for `ele`: the part of its Tag after the first "提示语：" (up to a second
    // one), "<br>" shown as line feeds, or the welcome text when there is none, written to
    // Label2 of the window oUF holds (first emptied, then set). Nothing while oUF is empty;
    // failures are passed over.
    void form_控件MouseMove判断(const vb::Variant& ele);

    // The fold toggle of `uf`: below 1000 twips high it gets `height` and `width`, otherwise
    // it folds to 900 by 2400 twips. Failures are passed over.
    void form_缩放窗体(const vb::Variant& uf, int32_t height, int32_t width);

    // The welcome text of the catalogue, shown when there is no hint.
    std::function<vb::String()> welcomeText;

    // ---- The list dispatcher and the item executor (list_dispatch.cpp) ----

    // Mode 1 shows the help of `ele`'s current row in Label2 of oUF's window ("○ ", the key,
    // "：", a line feed, the help); a blank row empties it. Modes 2 to 7 hand `ele` to the
    // executor with actions 4, 3, 2, 5, 6 and 7. Other modes do nothing. Empty.
    vb::Variant form_列表框点击处理qmHelper(const vb::Variant& ele, int16_t mode);

    // Carries out `action` for the chosen rows of the list `list` (its checked rows, else its
    // current row) or, without a list, for the item `text`: 1 download, 2 archive, 3 both,
    // 4 open the location, 5 open the archive folder, 6/7 open the newest dated workbook with
    // wps.exe/excel.exe, waiting for it. Rebuilds the catalogue first; each row's key is
    // written into `text`; separator rows are skipped; 500 ms pass after each row. Its one
    // message is "路径不存在！" (no key to open, or a target that is not a full path).
    // Every step goes on past a failure. Empty.
    vb::Variant form_列表框点击处理qmHelper_2(vb::Variant& text, int16_t action, const vb::Variant& list);
};

// Binds the dispatcher and the executor into the wizard binding, where the window's
// buttons and the command-line runner reach them. The start-up calls it once.
void bindListRoutines();

// The one process-wide instance, created on first use.
MyClassWindow& myClassWindow();

}  // namespace qm
