// The window's model: forms and controls with the properties and events VB gives them,
// answering late-bound calls, with nothing of any windowing system. A view (the Win32 one on
// Windows) follows the model through its change notices and feeds the user's input back as
// model input; without a view the form is headless, which is how Linux runs it and how tests
// drive it on both targets.
//
// Input a view or a test posts is queued and delivered when the form's thread pumps messages
// (platform::pumpMessages, through the clock's pump hook), so a click can arrive in the middle
// of a wait on Linux as it does on Windows.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "assistant/common/list_rows.h"
#include "runtime/object.h"
#include "runtime/variant.h"

namespace qm::window {

class Form;

enum class ControlKind : uint8_t { Label, ListBox, Frame, Shape };

// VB's system colours (high bit set): what a control shows until a colour is given.
constexpr int32_t kButtonFace = int32_t(0x8000000F);
constexpr int32_t kButtonText = int32_t(0x80000012);
constexpr int32_t kWindowBackground = int32_t(0x80000005);
constexpr int32_t kWindowText = int32_t(0x80000008);

// A colour value as VB writes it (= COLORREF).
constexpr int32_t rgb(int r, int g, int b) { return int32_t(r | (g << 8) | (b << 16)); }

struct FontSpec {
    vb::String name = u"宋体";
    double size = 9;
    bool bold = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// What a change notice reports. Row notices carry the row.
enum class Change : uint8_t {
    Caption,
    Colors,     // BackColor, ForeColor, BackStyle, BorderStyle
    Geometry,   // Left, Top, Width, Height (of a control, or the form's outer size)
    Visible,
    Enabled,
    Font,
    RowInserted,
    RowRemoved,
    RowsCleared,
    RowText,
    Check,      // a row's check box (lists with boxes)
    ListIndex,  // the current row
    Focus,      // the form's ActiveControl
};

class Control;

// The other side of the model: told of every change, after it happened.
class FormView {
public:
    virtual ~FormView() = default;
    // `control` is null for the form itself; `row` is -1 but for row notices.
    virtual void changed(Control* control, Change what, int32_t row) = 0;
    // Makes what changed visible now, without the thread pumping messages (a busy caption
    // before an action that may not pump for minutes).
    virtual void flush() {}
    // The form became visible. A view runs Activate itself (after the first paint) and
    // returns true; false lets the form run it at once, as headless.
    virtual bool shown() { return false; }
    virtual void hidden() {}
};

enum class EventKind : uint8_t { MouseMove, MouseUp, Click, DblClick, Initialize, Load, Activate, QueryUnload };

struct Event {
    EventKind kind;
    Control* control = nullptr;  // null: the form itself (its background)
    int16_t button = 0, shift = 0;
    float x = 0, y = 0;  // twips, in the control's own coordinates
};

// The user's input, as a view or a test reports it; the form turns it into VB's events.
enum class InputKind : uint8_t {
    Move,         // MouseMove
    Down,         // a press: on a list row it makes the row current, on its box it also toggles it
    Up,           // MouseUp, then Click unless the release ends a double click
    DoubleClick,  // the second press of a double click: the row as Down, then DblClick
    Space,        // the space bar on the focused list: toggles the current row's box
};

struct Input {
    InputKind kind;
    Control* control = nullptr;  // null: the form's background
    float x = 0, y = 0;
    int32_t row = -1;    // the list row under the pointer, -1 for none
    bool onBox = false;  // the pointer is on that row's check box
    int16_t button = 1;
};

class Control final : public vb::Object, public ListRowSource {
public:
    vb::String typeName() const override;
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override;

    ControlKind kind() const { return kind_; }
    Form* form() const { return form_; }
    // The control that contains this one; null when the form does.
    Control* container() const { return container_; }
    // Place in the form's creation order.
    int32_t index() const { return index_; }

    const vb::String& name() const { return name_; }
    const vb::String& caption() const { return caption_; }
    void setCaption(vb::StringView text);
    const vb::String& tag() const { return tag_; }
    void setTag(vb::StringView text) { tag_ = vb::String(text); }
    int32_t backColor() const { return backColor_; }
    void setBackColor(int32_t colour);
    int32_t foreColor() const { return foreColor_; }
    void setForeColor(int32_t colour);
    // 0 transparent, 1 opaque.
    int16_t backStyle() const { return backStyle_; }
    void setBackStyle(int16_t style);
    // 0 none, 1 a border (a frame's etched edge).
    int16_t borderStyle() const { return borderStyle_; }
    void setBorderStyle(int16_t style);
    int32_t left() const { return left_; }
    int32_t top() const { return top_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // Raises 380 for a negative width or height.
    void move(int32_t left, int32_t top, int32_t width, int32_t height);
    bool visible() const { return visible_; }
    void setVisible(bool on);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    const FontSpec& font() const { return font_; }
    void setFont(const FontSpec& font);

    // ---- List boxes (438 on any other control) ----
    // 0: one selected row, which is the current row; 1: a check box per row, the selected
    // flag being the box, the current row being the one last clicked.
    int16_t style() const;
    void setStyle(int16_t style);
    int32_t listCount() const;
    // 381 when `row` is outside 0 to ListCount - 1.
    vb::String list(int32_t row) const;
    void setList(int32_t row, vb::StringView text);
    int32_t listIndex() const;
    // 380 when `row` is outside -1 to ListCount - 1.
    void setListIndex(int32_t row);
    bool selected(int32_t row) const;
    void setSelected(int32_t row, bool on);
    // `at` -1 appends; 5 when outside 0 to ListCount.
    void addItem(vb::StringView text, int32_t at = -1);
    void removeItem(int32_t row);
    void clear();
    // The rows as they are now.
    std::vector<vb::String> rows() const;
    // The rows and their selected flags at once (438 on a control that is no list).
    void readRows(std::vector<vb::Variant>& texts, std::vector<char>& selected) const override;
    // Work that must run before the list is first read or written again (the download rows
    // still on their way): runs once, at the next access through the model, then is gone.
    void setPendingFill(std::function<void()> fill);
    bool fillPending() const { return bool(pendingFill_); }

private:
    friend class Form;
    Control(Form* form, ControlKind kind, vb::String name, Control* container, int32_t index);
    void notify(Change what, int32_t row = -1);
    void requireList() const;
    void requireRow(int32_t row) const;
    void settle() const;

    Form* form_;
    ControlKind kind_;
    vb::String name_;
    Control* container_;
    int32_t index_;
    vb::String caption_, tag_;
    int32_t backColor_ = kButtonFace, foreColor_ = kButtonText;
    int16_t backStyle_ = 1, borderStyle_ = 0;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true, enabled_ = true;
    FontSpec font_;
    // Lists.
    int16_t style_ = 0;
    mutable std::vector<vb::String> rows_;
    mutable std::vector<char> checked_;
    mutable int32_t listIndex_ = -1;
    mutable std::function<void()> pendingFill_;
};

class Form : public vb::Object {
public:
    // `name` is also the type name, as VB names a form's class after it.
    explicit Form(vb::String name);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    vb::String typeName() const override { return name_; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override;

    const vb::String& name() const { return name_; }
    const vb::String& caption() const { return caption_; }
    void setCaption(vb::StringView text);
    const vb::String& tag() const { return tag_; }
    void setTag(vb::StringView text) { tag_ = vb::String(text); }
    int32_t backColor() const { return backColor_; }
    void setBackColor(int32_t colour);
    const FontSpec& font() const { return font_; }
    void setFont(const FontSpec& font) { font_ = font; }

    // Outer size (border and title bar included) and the client area within it, in twips.
    // The frame's extent is the difference; a view sets it from the system's metrics.
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    void setSize(int32_t width, int32_t height);
    int32_t scaleWidth() const { return width_ - frameWidth_; }
    int32_t scaleHeight() const { return height_ - frameHeight_; }
    void setClientSize(int32_t width, int32_t height);
    void setFrameExtent(int32_t width, int32_t height);

    // Controls in creation order. `container` null: the form.
    Control& add(ControlKind kind, vb::StringView name, Control* container, int32_t left, int32_t top,
                 int32_t width, int32_t height);
    const std::vector<vb::Ref<Control>>& controls() const { return controls_; }
    // By name ignoring case; null when there is none.
    Control* find(vb::StringView name) const;
    // By name; raises 730 when there is none.
    Control& control(vb::StringView name) const;

    bool visible() const { return visible_; }
    Control* activeControl() const { return active_; }
    void setActiveControl(Control* control);

    // Initialize, then Load, once each in the form's life; Show does this first.
    void load();
    bool loaded() const { return loaded_; }
    // Makes the form visible and gives the first visible list the focus. Activate runs
    // when the form is first shown and again only after Hide and Show.
    void show();
    void hide();
    // Runs Activate now (a view calls it once it has painted the shown window).
    void activate();
    // The form is about to close (its close button, the system ending the session): runs
    // QueryUnload. The close is not cancellable; what follows is the handler's.
    void queryUnload();

    // The view that follows this form; null: headless.
    void setView(FormView* view) { view_ = view; }
    FormView* view() const { return view_; }
    // Asks the view to show what changed now (nothing when headless).
    void flush();

    // Input now, on the calling thread.
    void input(const Input& in);
    // Input delivered at the next pump of the form's thread (any thread may post).
    void post(const Input& in);
    // Work run on the form's thread at its next pump (any thread may post).
    void postTask(std::function<void()> task);
    // Delivers what was posted to the calling thread's forms, in order; a handler that
    // pumps delivers the rest from inside itself. Returns how many were delivered here.
    static int deliverPosted();

protected:
    // The form's handlers: every event of the form and its controls arrives here.
    virtual void onEvent(const Event&) {}

    void raise(const Event& e) { onEvent(e); }

private:
    friend class Control;
    void notify(Control* control, Change what, int32_t row = -1);

    vb::String name_, caption_, tag_;
    int32_t backColor_ = kButtonFace;
    FontSpec font_;
    int32_t width_ = 4800, height_ = 3600, frameWidth_ = 90, frameHeight_ = 195;
    std::vector<vb::Ref<Control>> controls_;
    Control* active_ = nullptr;
    // The release that ends a double click raises MouseUp only.
    bool releaseEndsDoubleClick_ = false;
    Control* doubleClicked_ = nullptr;
    bool visible_ = false, initialized_ = false, loaded_ = false, activatePending_ = true;
    FormView* view_ = nullptr;
    std::thread::id thread_;
};

}  // namespace qm::window
