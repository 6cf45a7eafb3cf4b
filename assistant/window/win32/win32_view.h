// The Win32 view of a form: a top-level window of the form's class name with one child per
// control, plain user32 and gdi32. It shows the model as its change notices arrive and turns
// the mouse into model input. Every child's id is 1000 plus its control's place in the form,
// so tests and probes in other processes find it.
#pragma once

#include <memory>

#include "assistant/window/form_model.h"

namespace qm::window {

constexpr int kFirstControlId = 1000;

class Win32View final : public FormView {
public:
    // Creates the window and its children, hidden, and attaches itself to `form`.
    explicit Win32View(Form& form);
    ~Win32View() override;
    Win32View(const Win32View&) = delete;
    Win32View& operator=(const Win32View&) = delete;

    // The top-level window and a control's child window (HWNDs).
    void* window() const;
    void* controlWindow(const Control& control) const;
    // Pixels per inch the layout was made for.
    int dpi() const;

    void changed(Control* control, Change what, int32_t row) override;
    void flush() override;
    bool shown() override;
    void hidden() override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace qm::window
