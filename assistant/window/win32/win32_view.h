// The Win32 view of a form: a top-level window of the form's class name, plain user32 and
// gdi32. Lists are child windows; the window draws its frames, labels and shapes itself. It
// shows the model as its change notices arrive and turns the mouse into model input. A list's
// window id is 1000 plus its control's place in the form, so tests and probes in other
// processes find it.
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

    // The top-level window and a list's child window (HWNDs); other controls have none.
    void* window() const;
    void* controlWindow(const Control& control) const;
    // A control's rectangle in the top-level window's client area, in pixels.
    struct Place {
        int left, top, right, bottom;
    };
    Place placeOnWindow(const Control& control) const;
    // The caption a drawn control shows now, as last put on the screen ("" for a list).
    vb::String shownText(const Control& control) const;
    // The font a label or a list is drawn with (an HFONT); none for a frame or a shape.
    void* controlFont(const Control& control) const;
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
