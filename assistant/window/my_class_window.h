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
};

// The one process-wide instance, created on first use.
MyClassWindow& myClassWindow();

}  // namespace qm
