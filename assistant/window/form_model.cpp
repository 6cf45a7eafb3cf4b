#include "assistant/window/form_model.h"

#include <cmath>
#include <deque>
#include <mutex>

#include "platform/clock.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/members.h"

namespace qm::window {

namespace {

// The numbers VB's controls raise beyond the runtime's own.
constexpr int32_t kInvalidPropertyValue = 380;
constexpr int32_t kReadOnlyAtRunTime = 382;
constexpr int32_t kReadOnlyProperty = 383;
constexpr int32_t kInvalidPropertyArrayIndex = 381;
constexpr int32_t kControlNotFound = 730;

bool isAssignment(vb::CallKind kind) { return kind == vb::CallKind::Let || kind == vb::CallKind::Set; }

// The assigned value: the last argument.
const vb::Variant& assigned(vb::Args args) {
    if (args.empty()) vb::raise(vb::err::ArgumentNotOptional);
    return args.back();
}

const vb::Variant& required(vb::Args args, size_t i) {
    const vb::Variant& v = vb::argAt(args, i);
    if (v.isMissing()) vb::raise(vb::err::ArgumentNotOptional);
    return v;
}

void requireScalar(const vb::Variant& v) {
    if (v.isObject() || v.isArray()) vb::raise(vb::err::TypeMismatch);
}

vb::String textValue(const vb::Variant& v) {
    requireScalar(v);
    return vb::CStr(v);
}

int32_t longValue(const vb::Variant& v) {
    requireScalar(v);
    return vb::CLng(v);
}

bool boolValue(const vb::Variant& v) {
    requireScalar(v);
    return vb::CBool(v);
}

// Positions and sizes are Singles in VB; the model keeps whole twips.
int32_t twipsValue(const vb::Variant& v) {
    requireScalar(v);
    const double d = vb::CDbl(v);
    if (!(std::fabs(d) < 2147483647.0)) vb::raise(vb::err::Overflow);
    return int32_t(std::lround(d));
}

void readOnly(vb::CallKind kind) {
    if (isAssignment(kind)) vb::raise(kReadOnlyProperty);
}

// ---- The posted input and tasks of every form, each for its form's thread ----------------

struct Posted {
    vb::Ref<Form> keep;
    std::thread::id thread;
    std::function<void()> task;
};

std::mutex postedLock;
std::deque<Posted> posted;

void installPumpHook() {
    static std::once_flag once;
    std::call_once(once, [] { platform::setPumpHook([] { Form::deliverPosted(); }); });
}

class FontObject final : public vb::Object {
public:
    explicit FontObject(vb::Ref<Control> control) : control_(std::move(control)) {}
    vb::String typeName() const override { return u"Font"; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        FontSpec f = control_->font();
        if (vb::equalsIgnoreCase(name, u"Name")) {
            if (!isAssignment(kind)) return f.name;
            f.name = textValue(assigned(args));
        } else if (vb::equalsIgnoreCase(name, u"Size")) {
            if (!isAssignment(kind)) return f.size;
            f.size = vb::CDbl(assigned(args));
            if (!(f.size > 0 && f.size < 2048)) vb::raise(kInvalidPropertyValue);
        } else if (vb::equalsIgnoreCase(name, u"Bold")) {
            if (!isAssignment(kind)) return f.bold;
            f.bold = boolValue(assigned(args));
        } else {
            vb::raiseNoSuchMember(name);
        }
        control_->setFont(f);
        return {};
    }

private:
    vb::Ref<Control> control_;
};

// A form's Controls: items by name (ignoring case) or by place from 0, and Count.
class ControlsObject final : public vb::Object {
public:
    explicit ControlsObject(vb::Ref<Form> form) : form_(std::move(form)) {}
    vb::String typeName() const override { return u"Object"; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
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
        if (which.isString()) return vb::Variant(vb::ObjectRef(&form.control(which.str())));
        const int32_t i = longValue(which);
        if (i < 0 || i >= int32_t(form.controls().size())) vb::raise(vb::err::SubscriptOutOfRange);
        return vb::Variant(vb::ObjectRef(form.controls()[size_t(i)]));
    }

private:
    vb::Ref<Form> form_;
};

}  // namespace

// ---- Control -------------------------------------------------------------------------------

Control::Control(Form* form, ControlKind kind, vb::String name, Control* container, int32_t index)
    : form_(form), kind_(kind), name_(std::move(name)), container_(container), index_(index) {
    if (kind == ControlKind::ListBox) {
        backColor_ = kWindowBackground;
        foreColor_ = kWindowText;
    }
}

vb::String Control::typeName() const {
    switch (kind_) {
        case ControlKind::Label: return u"Label";
        case ControlKind::ListBox: return u"ListBox";
        case ControlKind::Frame: return u"Frame";
        case ControlKind::Shape: return u"Shape";
    }
    return u"Control";
}

void Control::notify(Change what, int32_t row) {
    if (form_) form_->notify(this, what, row);
}

void Control::setCaption(vb::StringView text) {
    if (caption_ == text) return;
    caption_ = vb::String(text);
    notify(Change::Caption);
}

void Control::setBackColor(int32_t colour) {
    if (backColor_ == colour) return;
    backColor_ = colour;
    notify(Change::Colors);
}

void Control::setForeColor(int32_t colour) {
    if (foreColor_ == colour) return;
    foreColor_ = colour;
    notify(Change::Colors);
}

void Control::setBackStyle(int16_t style) {
    if (style != 0 && style != 1) vb::raise(kInvalidPropertyValue);
    if (backStyle_ == style) return;
    backStyle_ = style;
    notify(Change::Colors);
}

void Control::setBorderStyle(int16_t style) {
    if (style != 0 && style != 1) vb::raise(kInvalidPropertyValue);
    if (borderStyle_ == style) return;
    borderStyle_ = style;
    notify(Change::Colors);
}

void Control::move(int32_t left, int32_t top, int32_t width, int32_t height) {
    if (width < 0 || height < 0) vb::raise(kInvalidPropertyValue);
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    notify(Change::Geometry);
}

void Control::setVisible(bool on) {
    if (visible_ == on) return;
    visible_ = on;
    notify(Change::Visible);
}

void Control::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    notify(Change::Enabled);
}

void Control::setFont(const FontSpec& font) {
    if (font_ == font) return;
    font_ = font;
    notify(Change::Font);
}

void Control::requireList() const {
    if (kind_ != ControlKind::ListBox) vb::raise(vb::err::NoSuchMember);
}

void Control::requireRow(int32_t row) const {
    if (row < 0 || row >= int32_t(rows_.size())) vb::raise(kInvalidPropertyArrayIndex);
}

void Control::settle() const {
    if (!pendingFill_) return;
    // Taken out first: the fill writes to this list, and a failing fill is not retried.
    auto fill = std::move(pendingFill_);
    pendingFill_ = nullptr;
    fill();
}

int16_t Control::style() const {
    requireList();
    return style_;
}

void Control::setStyle(int16_t style) {
    requireList();
    if (style != 0 && style != 1) vb::raise(kInvalidPropertyValue);
    style_ = style;
    checked_.assign(rows_.size(), 0);
}

int32_t Control::listCount() const {
    requireList();
    settle();
    return int32_t(rows_.size());
}

vb::String Control::list(int32_t row) const {
    requireList();
    settle();
    requireRow(row);
    return rows_[size_t(row)];
}

void Control::setList(int32_t row, vb::StringView text) {
    requireList();
    settle();
    requireRow(row);
    if (rows_[size_t(row)] == text) return;
    rows_[size_t(row)] = vb::String(text);
    notify(Change::RowText, row);
}

int32_t Control::listIndex() const {
    requireList();
    settle();
    return listIndex_;
}

void Control::setListIndex(int32_t row) {
    requireList();
    settle();
    if (row < -1 || row >= int32_t(rows_.size())) vb::raise(kInvalidPropertyValue);
    if (listIndex_ == row) return;
    listIndex_ = row;
    notify(Change::ListIndex);
}

bool Control::selected(int32_t row) const {
    requireList();
    settle();
    requireRow(row);
    return style_ == 1 ? checked_[size_t(row)] != 0 : row == listIndex_;
}

void Control::setSelected(int32_t row, bool on) {
    requireList();
    settle();
    requireRow(row);
    if (style_ == 1) {
        if ((checked_[size_t(row)] != 0) == on) return;
        checked_[size_t(row)] = on ? 1 : 0;
        notify(Change::Check, row);
        return;
    }
    // One selected row, which is the current one: clearing it leaves neither.
    if (on)
        setListIndex(row);
    else if (row == listIndex_)
        setListIndex(-1);
}

void Control::addItem(vb::StringView text, int32_t at) {
    requireList();
    settle();
    if (at == -1) at = int32_t(rows_.size());
    if (at < 0 || at > int32_t(rows_.size())) vb::raise(vb::err::InvalidProcedureCall);
    rows_.insert(rows_.begin() + at, vb::String(text));
    checked_.insert(checked_.begin() + at, 0);
    const bool shifts = listIndex_ >= at;
    if (shifts) ++listIndex_;
    notify(Change::RowInserted, at);
    if (shifts) notify(Change::ListIndex);
}

void Control::removeItem(int32_t row) {
    requireList();
    settle();
    requireRow(row);
    rows_.erase(rows_.begin() + row);
    checked_.erase(checked_.begin() + row);
    const bool moves = listIndex_ >= row;
    if (listIndex_ == row)
        listIndex_ = -1;
    else if (listIndex_ > row)
        --listIndex_;
    notify(Change::RowRemoved, row);
    if (moves) notify(Change::ListIndex);
}

void Control::clear() {
    requireList();
    settle();
    rows_.clear();
    checked_.clear();
    listIndex_ = -1;
    notify(Change::RowsCleared);
}

std::vector<vb::String> Control::rows() const {
    requireList();
    settle();
    return rows_;
}

void Control::readRows(std::vector<vb::Variant>& texts, std::vector<char>& selected) const {
    requireList();
    settle();
    texts.clear();
    texts.reserve(rows_.size());
    for (const vb::String& row : rows_) texts.emplace_back(row);
    selected.assign(rows_.size(), 0);
    for (size_t i = 0; i < rows_.size(); ++i)
        selected[i] = style_ == 1 ? checked_[i] : char(int32_t(i) == listIndex_);
}

void Control::setPendingFill(std::function<void()> fill) {
    requireList();
    pendingFill_ = std::move(fill);
}

vb::Variant Control::invoke(vb::StringView name, vb::CallKind kind, vb::Args args) {
    using vb::Args;
    using vb::CallKind;
    using vb::Variant;
    static const vb::MemberTable<Control> table = [] {
        vb::MemberTable<Control> t;
        t.add(u"Name", [](Control& c, CallKind k, Args) -> Variant {
            if (isAssignment(k)) vb::raise(kReadOnlyAtRunTime);
            return c.name();
        });
        auto caption = [](Control& c, CallKind k, Args a) -> Variant {
            if (isAssignment(k)) {
                c.setCaption(textValue(assigned(a)));
                return {};
            }
            return c.caption();
        };
        t.add(u"Caption", caption);
        t.add(u"Tag", [](Control& c, CallKind k, Args a) -> Variant {
            if (isAssignment(k)) {
                c.setTag(textValue(assigned(a)));
                return {};
            }
            return c.tag();
        });
        t.add(u"BackColor", [](Control& c, CallKind k, Args a) -> Variant {
            if (isAssignment(k)) {
                c.setBackColor(longValue(assigned(a)));
                return {};
            }
            return c.backColor();
        });
        t.add(u"ForeColor", [](Control& c, CallKind k, Args a) -> Variant {
            if (isAssignment(k)) {
                c.setForeColor(longValue(assigned(a)));
                return {};
            }
            return c.foreColor();
        });
        t.add(u"BackStyle", [](Control& c, CallKind k, Args a) -> Variant {
            if (isAssignment(k)) {
                c.setBackStyle(int16_t(vb::CInt(assigned(a))));
                return {};
            }
            return c.backStyle();
        });
        t.add(u"BorderStyle", [](Control& c, CallKind k, Args a) -> Variant {
            if (isAssignment(k)) {
                c.setBorderStyle(int16_t(vb::CInt(assigned(a))));
                return {};
            }
            return c.borderStyle();
        });
        auto geometry = [](int which) {
            return [which](Control& c, CallKind k, Args a) -> Variant {
                int32_t v[4] = {c.left(), c.top(), c.width(), c.height()};
                if (!isAssignment(k)) return v[which];
                v[which] = twipsValue(assigned(a));
                c.move(v[0], v[1], v[2], v[3]);
                return {};
            };
        };
        t.add(u"Left", geometry(0));
        t.add(u"Top", geometry(1));
        t.add(u"Width", geometry(2));
        t.add(u"Height", geometry(3));
        t.add(u"Move", [](Control& c, CallKind, Args a) -> Variant {
            auto at = [&](size_t i, int32_t keep) {
                const Variant& v = vb::argAt(a, i);
                return v.isMissing() ? keep : twipsValue(v);
            };
            c.move(twipsValue(required(a, 0)), at(1, c.top()), at(2, c.width()), at(3, c.height()));
            return {};
        });
        t.add(u"Visible", [](Control& c, CallKind k, Args a) -> Variant {
            if (isAssignment(k)) {
                c.setVisible(boolValue(assigned(a)));
                return {};
            }
            return c.visible();
        });
        t.add(u"Enabled", [](Control& c, CallKind k, Args a) -> Variant {
            if (isAssignment(k)) {
                c.setEnabled(boolValue(assigned(a)));
                return {};
            }
            return c.enabled();
        });
        t.add(u"Font", [](Control& c, CallKind k, Args) -> Variant {
            readOnly(k);
            return Variant(vb::ObjectRef(vb::makeRef<FontObject>(vb::Ref<Control>(&c))));
        });
        t.add(u"FontName", [](Control& c, CallKind k, Args a) -> Variant {
            if (!isAssignment(k)) return c.font().name;
            FontSpec f = c.font();
            f.name = textValue(assigned(a));
            c.setFont(f);
            return {};
        });
        t.add(u"FontSize", [](Control& c, CallKind k, Args a) -> Variant {
            if (!isAssignment(k)) return c.font().size;
            FontSpec f = c.font();
            f.size = vb::CDbl(assigned(a));
            if (!(f.size > 0 && f.size < 2048)) vb::raise(kInvalidPropertyValue);
            c.setFont(f);
            return {};
        });
        t.add(u"Parent", [](Control& c, CallKind k, Args) -> Variant {
            readOnly(k);
            if (!c.form()) return Variant::nothing();
            return Variant(vb::ObjectRef(c.form()));
        });
        t.add(u"Container", [](Control& c, CallKind k, Args) -> Variant {
            readOnly(k);
            if (c.container()) return Variant(vb::ObjectRef(c.container()));
            if (!c.form()) return Variant::nothing();
            return Variant(vb::ObjectRef(c.form()));
        });
        // Lists.
        t.add(u"Style", [](Control& c, CallKind k, Args) -> Variant {
            if (isAssignment(k)) {
                c.requireList();
                vb::raise(kReadOnlyAtRunTime);
            }
            return c.style();
        });
        t.add(u"ListCount", [](Control& c, CallKind k, Args) -> Variant {
            readOnly(k);
            return c.listCount();
        });
        t.add(u"List", [](Control& c, CallKind k, Args a) -> Variant {
            c.requireList();
            const int32_t row = longValue(required(a, 0));
            if (isAssignment(k)) {
                if (a.size() < 2) vb::raise(vb::err::ArgumentNotOptional);
                c.setList(row, textValue(a.back()));
                return {};
            }
            return c.list(row);
        });
        t.add(u"ListIndex", [](Control& c, CallKind k, Args a) -> Variant {
            if (isAssignment(k)) {
                c.setListIndex(longValue(assigned(a)));
                return {};
            }
            return c.listIndex();
        });
        t.add(u"Selected", [](Control& c, CallKind k, Args a) -> Variant {
            c.requireList();
            const int32_t row = longValue(required(a, 0));
            if (isAssignment(k)) {
                if (a.size() < 2) vb::raise(vb::err::ArgumentNotOptional);
                c.setSelected(row, boolValue(a.back()));
                return {};
            }
            return c.selected(row);
        });
        t.add(u"SelCount", [](Control& c, CallKind k, Args) -> Variant {
            readOnly(k);
            int32_t n = 0;
            const int32_t count = c.listCount();
            for (int32_t i = 0; i < count; ++i) n += c.selected(i) ? 1 : 0;
            return n;
        });
        t.add(u"AddItem", [](Control& c, CallKind, Args a) -> Variant {
            c.requireList();
            const Variant& at = vb::argAt(a, 1);
            c.addItem(textValue(required(a, 0)), at.isMissing() ? -1 : longValue(at));
            return {};
        });
        t.add(u"RemoveItem", [](Control& c, CallKind, Args a) -> Variant {
            c.requireList();
            c.removeItem(longValue(required(a, 0)));
            return {};
        });
        t.add(u"Clear", [](Control& c, CallKind, Args) -> Variant {
            c.clear();
            return {};
        });
        t.add(u"Text", [](Control& c, CallKind k, Args) -> Variant {
            readOnly(k);
            const int32_t row = c.listIndex();
            return row < 0 ? vb::String() : c.list(row);
        });
        return t;
    }();
    // The default member: a list's Text, anyone else's Caption.
    if (name.empty()) name = kind_ == ControlKind::ListBox ? u"Text" : u"Caption";
    return table.dispatch(*this, name, kind, args);
}

// ---- Form ----------------------------------------------------------------------------------

Form::Form(vb::String name) : name_(std::move(name)), thread_(std::this_thread::get_id()) {
    installPumpHook();
}

Form::~Form() {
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
    width = std::max(width, frameWidth_);
    height = std::max(height, frameHeight_);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    notify(nullptr, Change::Geometry);
}

void Form::setClientSize(int32_t width, int32_t height) {
    setSize(width + frameWidth_, height + frameHeight_);
}

void Form::setFrameExtent(int32_t width, int32_t height) {
    const int32_t cw = scaleWidth(), ch = scaleHeight();
    frameWidth_ = std::max(width, 0);
    frameHeight_ = std::max(height, 0);
    width_ = cw + frameWidth_;
    height_ = ch + frameHeight_;
}

Control& Form::add(ControlKind kind, vb::StringView name, Control* container, int32_t left, int32_t top,
                   int32_t width, int32_t height) {
    auto c = vb::Ref<Control>(new Control(this, kind, vb::String(name), container,
                                          int32_t(controls_.size())));
    c->font_ = font_;
    c->move(left, top, width, height);
    controls_.push_back(c);
    return *c;
}

Control* Form::find(vb::StringView name) const {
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
    notify(control, Change::Focus);
}

void Form::load() {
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
    load();
    if (visible_) return;
    visible_ = true;
    if (!active_) {
        for (const auto& c : controls_)
            if (c->kind() == ControlKind::ListBox && c->visible() && c->enabled()) {
                setActiveControl(c.get());
                break;
            }
    }
    notify(nullptr, Change::Visible);
    const bool viewActivates = view_ && view_->shown();
    if (!viewActivates) activate();
}

void Form::hide() {
    if (!visible_) return;
    visible_ = false;
    activatePending_ = true;
    notify(nullptr, Change::Visible);
    if (view_) view_->hidden();
}

void Form::activate() {
    if (!activatePending_ || !visible_) return;
    activatePending_ = false;
    raise({EventKind::Activate});
}

void Form::queryUnload() { raise({EventKind::QueryUnload}); }

void Form::input(const Input& in) {
    Control* c = in.control;
    const bool onRow = c && c->kind() == ControlKind::ListBox && in.row >= 0 && in.row < c->listCount();
    Event e{EventKind::MouseMove, c, in.button, 0, in.x, in.y};
    switch (in.kind) {
        case InputKind::Move:
            raise(e);
            break;
        case InputKind::Down:
        case InputKind::DoubleClick:
            if (c && c->kind() == ControlKind::ListBox) setActiveControl(c);
            if (onRow) {
                c->setListIndex(in.row);
                if (in.onBox && c->style() == 1) c->setSelected(in.row, !c->selected(in.row));
            }
            if (in.kind == InputKind::DoubleClick) {
                releaseEndsDoubleClick_ = true;
                doubleClicked_ = c;
                e.kind = EventKind::DblClick;
                raise(e);
            } else {
                releaseEndsDoubleClick_ = false;
            }
            break;
        case InputKind::Up: {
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
            if (c && c->kind() == ControlKind::ListBox && c->style() == 1) {
                const int32_t row = c->listIndex();
                if (row >= 0) c->setSelected(row, !c->selected(row));
            }
            break;
    }
}

void Form::post(const Input& in) {
    vb::Ref<Form> self(this);
    postTask([self, in] { self->input(in); });
}

void Form::postTask(std::function<void()> task) {
    std::lock_guard lock(postedLock);
    posted.push_back({vb::Ref<Form>(this), thread_, std::move(task)});
}

int Form::deliverPosted() {
    const auto me = std::this_thread::get_id();
    int delivered = 0;
    for (;;) {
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
    return delivered;
}

vb::Variant Form::invoke(vb::StringView name, vb::CallKind kind, vb::Args args) {
    using vb::Args;
    using vb::CallKind;
    using vb::Variant;
    static const vb::MemberTable<Form> table = [] {
        vb::MemberTable<Form> t;
        t.add(u"Name", [](Form& f, CallKind k, Args) -> Variant {
            if (isAssignment(k)) vb::raise(kReadOnlyAtRunTime);
            return f.name();
        });
        t.add(u"Caption", [](Form& f, CallKind k, Args a) -> Variant {
            if (isAssignment(k)) {
                f.setCaption(textValue(assigned(a)));
                return {};
            }
            return f.caption();
        });
        t.add(u"Tag", [](Form& f, CallKind k, Args a) -> Variant {
            if (isAssignment(k)) {
                f.setTag(textValue(assigned(a)));
                return {};
            }
            return f.tag();
        });
        t.add(u"BackColor", [](Form& f, CallKind k, Args a) -> Variant {
            if (isAssignment(k)) {
                f.setBackColor(longValue(assigned(a)));
                return {};
            }
            return f.backColor();
        });
        t.add(u"Width", [](Form& f, CallKind k, Args a) -> Variant {
            if (isAssignment(k)) {
                f.setSize(twipsValue(assigned(a)), f.height());
                return {};
            }
            return f.width();
        });
        t.add(u"Height", [](Form& f, CallKind k, Args a) -> Variant {
            if (isAssignment(k)) {
                f.setSize(f.width(), twipsValue(assigned(a)));
                return {};
            }
            return f.height();
        });
        t.add(u"ScaleWidth", [](Form& f, CallKind k, Args) -> Variant {
            readOnly(k);
            return f.scaleWidth();
        });
        t.add(u"ScaleHeight", [](Form& f, CallKind k, Args) -> Variant {
            readOnly(k);
            return f.scaleHeight();
        });
        t.add(u"Visible", [](Form& f, CallKind k, Args a) -> Variant {
            if (!isAssignment(k)) return f.visible();
            if (boolValue(assigned(a)))
                f.show();
            else
                f.hide();
            return {};
        });
        t.add(u"ActiveControl", [](Form& f, CallKind k, Args) -> Variant {
            readOnly(k);
            return f.activeControl() ? Variant(vb::ObjectRef(f.activeControl())) : Variant::nothing();
        });
        t.add(u"Controls", [](Form& f, CallKind k, Args a) -> Variant {
            readOnly(k);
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
