// The window model's forms: their properties, their controls by name and place, the events
// they raise from the user's input, and that input's delivery to each form's own thread. The
// controls are in form_control.cpp.
#include "assistant/window/form_model.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "assistant/window/form_members.h"
#include "platform/clock.h"
#include "runtime/error.h"
#include "runtime/members.h"

namespace qm::window {

namespace {

// A form's Controls: items by name (ignoring case) or by place from 0, and Count.
class ControlsObject final : public vb::Object {
public:
    explicit ControlsObject(vb::Ref<Form> form) : form_(std::move(form)) {}
    vb::String typeName() const override { return u"Object"; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        // Count and Item are matched ignoring case. An empty name is the default member, Item, so
        // Controls(0) and Controls.Item(0) give the same control. Both are read-only (383).
        if (vb::equalsIgnoreCase(name, u"Count")) {
            readOnly(kind);
            return int32_t(form_->controls().size());
        }
        if (name.empty() || vb::equalsIgnoreCase(name, u"Item")) {
            readOnly(kind);
            return item(*form_, required(args, 0));
        }
        vb::raiseNoSuchMember(name);
    }

    static vb::Variant item(Form& form, const vb::Variant& which) {
        // A string argument is always a name: Controls("3") looks for a control named 3 and raises
        // 730 if there is none, while Controls(3) is the fourth control in creation order.
        if (which.isString()) return vb::Variant(vb::ObjectRef(&form.control(which.str())));
        const int32_t i = longValue(which);
        // Places run from 0 to Count - 1; anything outside that raises SubscriptOutOfRange.
        if (i < 0 || i >= int32_t(form.controls().size())) vb::raise(vb::err::SubscriptOutOfRange);
        return vb::Variant(vb::ObjectRef(form.controls()[size_t(i)]));
    }

private:
    vb::Ref<Form> form_;
};

// ---- The posted input and tasks of every form, each for its form's thread ----------------

struct Posted {
    // keep holds a reference to the form while the entry waits; thread is the form's thread, the
    // only one that may run the task.
    vb::Ref<Form> keep;
    std::thread::id thread;
    std::function<void()> task;
};

// One queue serves every form and thread. postedLock guards it, and entries stay in posting order.
std::mutex postedLock;
std::deque<Posted> posted;

void installPumpHook() {
    // The hook is installed once, however many forms are made; each pump then delivers the entries
    // for the pumping thread.
    static std::once_flag once;
    std::call_once(once, [] { platform::setPumpHook([] { Form::deliverPosted(); }); });
}

}  // namespace

// The form belongs to the thread that creates it: its posted input and tasks run only when that
// thread pumps.
Form::Form(vb::String name) : name_(std::move(name)), thread_(std::this_thread::get_id()) {
    installPumpHook();
}

Form::~Form() {
    // Controls may still be referenced after the form is gone. Clearing their back pointers stops
    // their notices, and their Parent and Container then answer without the form.
    for (auto& c : controls_) {
        c->form_ = nullptr;
        c->container_ = nullptr;
    }
}

void Form::notify(Control* control, Change what, int32_t row) {
    if (view_) view_->changed(control, what, row);
}

void Form::flush() {
    if (view_) view_->flush();
}

void Form::setCaption(vb::StringView text) {
    if (caption_ == text) return;
    caption_ = vb::String(text);
    notify(nullptr, Change::Caption);
}

void Form::setBackColor(int32_t colour) {
    if (backColor_ == colour) return;
    backColor_ = colour;
    notify(nullptr, Change::Colors);
}

void Form::setSize(int32_t width, int32_t height) {
    // The outer size never drops below the frame's extent, so the client size stays at 0 or more.
    // With a frame width of 90, setSize(50, h) stores a width of 90 and a client width of 0.
    width = std::max(width, frameWidth_);
    height = std::max(height, frameHeight_);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    notify(nullptr, Change::Geometry);
}

void Form::setClientSize(int32_t width, int32_t height) {
    // The outer size is the client size plus the frame: setClientSize(4710, 3405) with the default
    // frame gives the default 4800 by 3600.
    setSize(width + frameWidth_, height + frameHeight_);
}

void Form::setFrameExtent(int32_t width, int32_t height) {
    // The client size is read before the frame changes, and then kept. From the default width of
    // 4800 with a frame of 90 (client 4710), a frame of 120 gives an outer width of 4830. No
    // notice is sent, and negative extents count as 0.
    const int32_t cw = scaleWidth(), ch = scaleHeight();
    frameWidth_ = std::max(width, 0);
    frameHeight_ = std::max(height, 0);
    width_ = cw + frameWidth_;
    height_ = ch + frameHeight_;
}

Control& Form::add(ControlKind kind, vb::StringView name, Control* container, int32_t left, int32_t top,
                   int32_t width, int32_t height) {
    // The new control's index is its place in controls_, and it starts with the form's font.
    auto c = vb::Ref<Control>(new Control(this, kind, vb::String(name), container,
                                          int32_t(controls_.size())));
    c->font_ = font_;
    // move runs before the control is added, so a negative width or height raises 380 and leaves
    // the form's control list unchanged.
    c->move(left, top, width, height);
    controls_.push_back(c);
    return *c;
}

Control* Form::find(vb::StringView name) const {
    // If two names differ only in case, the first in creation order wins.
    for (const auto& c : controls_)
        if (vb::equalsIgnoreCase(c->name(), name)) return c.get();
    return nullptr;
}

Control& Form::control(vb::StringView name) const {
    Control* c = find(name);
    if (!c) vb::raise(kControlNotFound);
    return *c;
}

void Form::setActiveControl(Control* control) {
    if (active_ == control) return;
    active_ = control;
    // The notice carries the new active control, which may be null.
    notify(control, Change::Focus);
}

void Form::load() {
    // Each flag is set before its event is raised, so a handler that calls Load or Show again does
    // not raise either event a second time.
    if (!initialized_) {
        initialized_ = true;
        raise({EventKind::Initialize});
    }
    if (!loaded_) {
        loaded_ = true;
        raise({EventKind::Load});
    }
}

void Form::show() {
    // Load runs even when the form is already visible.
    load();
    if (visible_) return;
    visible_ = true;
    // With no active control, focus goes to the first list box in creation order that is visible
    // and enabled; the other kinds never take it here.
    if (!active_) {
        for (const auto& c : controls_)
            if (c->kind() == ControlKind::ListBox && c->visible() && c->enabled()) {
                setActiveControl(c.get());
                break;
            }
    }
    notify(nullptr, Change::Visible);
    // A view whose shown() returns true runs Activate itself after painting. Headless, or when
    // shown() returns false, Activate runs here at once.
    const bool viewActivates = view_ && view_->shown();
    if (!viewActivates) activate();
}

void Form::hide() {
    if (!visible_) return;
    visible_ = false;
    // Marks Activate as due again, so the next Show raises it.
    activatePending_ = true;
    notify(nullptr, Change::Visible);
    if (view_) view_->hidden();
}

void Form::activate() {
    // Activate runs at most once per showing, and never while the form is hidden.
    if (!activatePending_ || !visible_) return;
    activatePending_ = false;
    raise({EventKind::Activate});
}

void Form::queryUnload() { raise({EventKind::QueryUnload}); }

void Form::input(const Input& in) {
    Control* c = in.control;
    // Computed before anything changes. listCount also runs any pending fill, so `row` may name a
    // row the fill adds. A row of -1 or past the end makes no row current.
    const bool onRow = c && c->kind() == ControlKind::ListBox && in.row >= 0 && in.row < c->listCount();
    // The event starts as MouseMove with the input's control, button and position and a shift of
    // 0; the cases below change only its kind.
    Event e{EventKind::MouseMove, c, in.button, 0, in.x, in.y};
    switch (in.kind) {
        case InputKind::Move:
            raise(e);
            break;
        case InputKind::Down:
        case InputKind::DoubleClick:
            // A press raises no event of its own, and it focuses a list box even when it lands
            // outside the rows.
            if (c && c->kind() == ControlKind::ListBox) setActiveControl(c);
            if (onRow) {
                c->setListIndex(in.row);
                // The row becomes current first. Its box toggles only when the press is on the box
                // and the list has boxes.
                if (in.onBox && c->style() == 1) c->setSelected(in.row, !c->selected(in.row));
            }
            if (in.kind == InputKind::DoubleClick) {
                // Remembers which control was double-clicked, so only the release on that control
                // ends the double click; a plain press clears the mark.
                releaseEndsDoubleClick_ = true;
                doubleClicked_ = c;
                e.kind = EventKind::DblClick;
                raise(e);
            } else {
                releaseEndsDoubleClick_ = false;
            }
            break;
        case InputKind::Up: {
            // For a press, release, second press and release on one control, the events are
            // MouseUp and Click, then DblClick, then MouseUp alone. The mark is cleared either
            // way, so a later release clicks again.
            const bool endsDouble = releaseEndsDoubleClick_ && doubleClicked_ == c;
            releaseEndsDoubleClick_ = false;
            e.kind = EventKind::MouseUp;
            raise(e);
            if (!endsDouble) {
                e.kind = EventKind::Click;
                raise(e);
            }
            break;
        }
        case InputKind::Space:
            // Space toggles the current row's box on a list with boxes and raises no event; with
            // no current row it does nothing.
            if (c && c->kind() == ControlKind::ListBox && c->style() == 1) {
                const int32_t row = c->listIndex();
                if (row >= 0) c->setSelected(row, !c->selected(row));
            }
            break;
    }
}

void Form::post(const Input& in) {
    // The Ref captured in the task keeps the form alive until delivery, and the input is copied
    // into the task.
    vb::Ref<Form> self(this);
    postTask([self, in] { self->input(in); });
}

void Form::postTask(std::function<void()> task) {
    std::lock_guard lock(postedLock);
    // The entry is tagged with the form's thread rather than the posting one, which is what lets
    // any thread post.
    posted.push_back({vb::Ref<Form>(this), thread_, std::move(task)});
}

int Form::deliverPosted() {
    const auto me = std::this_thread::get_id();
    int delivered = 0;
    for (;;) {
        // Each turn takes the oldest entry for this thread out under the lock and runs it after
        // the lock is released. A task may therefore post more or pump, delivering the rest from
        // inside itself. Entries for other threads are skipped and stay queued.
        Posted next;
        {
            std::lock_guard lock(postedLock);
            auto it = posted.begin();
            while (it != posted.end() && it->thread != me) ++it;
            if (it == posted.end()) break;
            next = std::move(*it);
            posted.erase(it);
        }
        next.task();
        ++delivered;
    }
    // Counts only what this call ran, not what nested pumps delivered.
    return delivered;
}

vb::Variant Form::invoke(vb::StringView name, vb::CallKind kind, vb::Args args) {
    using vb::Args;
    using vb::CallKind;
    using vb::Variant;
    // Built on the first call and shared by every form.
    static const vb::MemberTable<Form> table = [] {
        vb::MemberTable<Form> t;
        t.add(u"Name", [](Form& f, CallKind k, Args) -> Variant {
            if (isAssignment(k)) vb::raise(kReadOnlyAtRunTime);
            return f.name();
        });
        t.property(u"Caption", &Form::caption, [](Form& f, const Variant& v) { f.setCaption(textValue(v)); });
        t.property(u"Tag", &Form::tag, [](Form& f, const Variant& v) { f.setTag(textValue(v)); });
        t.property(u"BackColor", &Form::backColor,
                   [](Form& f, const Variant& v) { f.setBackColor(longValue(v)); });
        t.property(u"Width", &Form::width,
                   [](Form& f, const Variant& v) { f.setSize(twipsValue(v), f.height()); });
        t.property(u"Height", &Form::height,
                   [](Form& f, const Variant& v) { f.setSize(f.width(), twipsValue(v)); });
        t.add(u"ScaleWidth", [](Form& f, CallKind k, Args) -> Variant {
            readOnly(k);
            return f.scaleWidth();
        });
        t.add(u"ScaleHeight", [](Form& f, CallKind k, Args) -> Variant {
            readOnly(k);
            return f.scaleHeight();
        });
        t.property(u"Visible", &Form::visible, [](Form& f, const Variant& v) {
            // Assigning Visible goes through Show or Hide, so setting it to True also loads the
            // form and may raise Activate.
            if (boolValue(v))
                f.show();
            else
                f.hide();
        });
        t.add(u"ActiveControl", [](Form& f, CallKind k, Args) -> Variant {
            readOnly(k);
            return f.activeControl() ? Variant(vb::ObjectRef(f.activeControl())) : Variant::nothing();
        });
        t.add(u"Controls", [](Form& f, CallKind k, Args a) -> Variant {
            readOnly(k);
            // With an argument, Controls(x) returns the item directly, as Controls.Item(x) would;
            // without one, it returns a new collection object for the form.
            if (!a.empty() && !a[0].isMissing()) return ControlsObject::item(f, a[0]);
            return Variant(vb::ObjectRef(vb::makeRef<ControlsObject>(vb::Ref<Form>(&f))));
        });
        t.add(u"Show", [](Form& f, CallKind, Args) -> Variant {
            f.show();
            return {};
        });
        t.add(u"Hide", [](Form& f, CallKind, Args) -> Variant {
            f.hide();
            return {};
        });
        return t;
    }();
    // Names in the table come before control names, so a control named Caption is reached only
    // through Controls. A control found by name is read-only (383).
    if (!table.has(name)) {
        // A form answers its controls' names, as VB's forms do.
        if (Control* c = find(name)) {
            readOnly(kind);
            return Variant(vb::ObjectRef(c));
        }
    }
    return table.dispatch(*this, name, kind, args);
}

}  // namespace qm::window
