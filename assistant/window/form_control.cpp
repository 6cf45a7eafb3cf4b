// The window model's controls: their properties, a list box's rows and selection, and the
// members they answer by name, their Font object's among them.
#include "assistant/window/form_model.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "assistant/window/form_members.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/members.h"

namespace qm::window {

namespace {

// The font's fields, assigned through the control that owns the font so that its view hears
// of the change: a control answers them as FontName and FontSize, its Font object as Name,
// Size and Bold.
void setFontName(Control& c, const vb::Variant& v) {
    // Each setter copies the whole FontSpec, changes one field and hands it back to setFont.
    // setFont compares it with the current font, so assigning the value already there sends no
    // Font notice.
    FontSpec f = c.font();
    f.name = textValue(v);
    c.setFont(f);
}

void setFontSize(Control& c, const vb::Variant& v) {
    FontSpec f = c.font();
    f.size = vb::CDbl(v);
    // The test is written negated so that a NaN size fails it too. It runs before setFont, so a
    // rejected size such as 0 or 2048 raises 380 and leaves the font as it was.
    if (!(f.size > 0 && f.size < 2048)) vb::raise(kInvalidPropertyValue);
    c.setFont(f);
}

void setFontBold(Control& c, const vb::Variant& v) {
    FontSpec f = c.font();
    f.bold = boolValue(v);
    c.setFont(f);
}

// A control's Font as a late-bound object. It stores no font of its own: every read goes to the
// control's current font and every write goes through the setters above, so a Font object taken
// before a change still shows that change.
class FontObject final : public vb::Object {
public:
    explicit FontObject(vb::Ref<Control> control) : control_(std::move(control)) {}
    vb::String typeName() const override { return u"Font"; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        using vb::Variant;
        // Built on the first call and shared by every FontObject; the lambdas reach the font
        // through whichever object is being dispatched.
        static const vb::MemberTable<FontObject> table = [] {
            vb::MemberTable<FontObject> t;
            t.property(u"Name", [](FontObject& o) { return o.control_->font().name; },
                       [](FontObject& o, const Variant& v) { setFontName(*o.control_, v); });
            t.property(u"Size", [](FontObject& o) { return o.control_->font().size; },
                       [](FontObject& o, const Variant& v) { setFontSize(*o.control_, v); });
            t.property(u"Bold", [](FontObject& o) { return o.control_->font().bold; },
                       [](FontObject& o, const Variant& v) { setFontBold(*o.control_, v); });
            return t;
        }();
        return table.dispatch(*this, name, kind, args);
    }

private:
    vb::Ref<Control> control_;
};

}  // namespace

// Only Form::add, a friend, creates controls, passing the form's control count at that moment as
// `index`.
Control::Control(Form* form, ControlKind kind, vb::String name, Control* container, int32_t index)
    : form_(form), kind_(kind), name_(std::move(name)), container_(container), index_(index) {
    // A list box starts with the window's system colours; the other kinds keep the button face and
    // button text given by the field defaults.
    if (kind == ControlKind::ListBox) {
        backColor_ = kWindowBackground;
        foreColor_ = kWindowText;
    }
}

vb::String Control::typeName() const {
    // Every ControlKind has a case, so the return after the switch only answers a value outside
    // the enum.
    switch (kind_) {
        case ControlKind::Label: return u"Label";
        case ControlKind::ListBox: return u"ListBox";
        case ControlKind::Frame: return u"Frame";
        case ControlKind::Shape: return u"Shape";
    }
    return u"Control";
}

void Control::notify(Change what, int32_t row) {
    // form_ is cleared by the form's destructor, so a control that outlives its form changes
    // without any notice.
    if (form_) form_->notify(this, what, row);
}

void Control::setCaption(vb::StringView text) {
    // Each setter compares first so the view hears only of real changes; Tag sends no notice at
    // all.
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
    // Only 0 and 1 are accepted; any other value raises 380 and changes nothing.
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
    // The size is checked before anything is stored, so a negative width or height raises 380 with
    // the old geometry kept. Left and top may be negative. One Geometry notice covers all four
    // values.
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
    // Every list member starts here, so on a Label, Frame or Shape it raises NoSuchMember (438)
    // before looking at its arguments.
    if (kind_ != ControlKind::ListBox) vb::raise(vb::err::NoSuchMember);
}

void Control::requireRow(int32_t row) const {
    // Rows count from 0: with 3 rows, 0 to 2 pass, while -1 or 3 raises 381.
    if (row < 0 || row >= int32_t(rows_.size())) vb::raise(kInvalidPropertyArrayIndex);
}

// It is const because readers such as listCount run it, which is why the list fields and the fill
// are mutable.
void Control::settle() const {
    if (!pendingFill_) return;
    // Taken out first: the fill writes to this list, and a failing fill is not retried.
    auto fill = std::move(pendingFill_);
    // A moved-from std::function is left in an unspecified state, so it is set to null explicitly.
    // The fill's own accesses to this list then find nothing pending and do not run it again.
    pendingFill_ = nullptr;
    fill();
}

int16_t Control::style() const {
    // Unlike the other list readers, Style does not run the pending fill.
    requireList();
    return style_;
}

void Control::setStyle(int16_t style) {
    requireList();
    if (style != 0 && style != 1) vb::raise(kInvalidPropertyValue);
    // A change of style clears every row's box, sized to the current rows, and sends no notice.
    style_ = style;
    checked_.assign(rows_.size(), 0);
}

int32_t Control::listCount() const {
    requireList();
    // Any pending fill runs first, so the count includes the rows it adds.
    settle();
    return int32_t(rows_.size());
}

vb::String Control::list(int32_t row) const {
    requireList();
    settle();
    // The row is checked after settle, so a row that only the fill creates is already valid here.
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
    // -1 means no current row. With 3 rows, -1 to 2 are accepted; anything else raises 380, not
    // 381.
    if (row < -1 || row >= int32_t(rows_.size())) vb::raise(kInvalidPropertyValue);
    if (listIndex_ == row) return;
    listIndex_ = row;
    notify(Change::ListIndex);
}

bool Control::selected(int32_t row) const {
    requireList();
    settle();
    requireRow(row);
    // With boxes (style 1), a row is selected when its box is checked, whatever the current row
    // is. Without boxes, only the current row is selected, so at most one row reads true.
    return style_ == 1 ? checked_[size_t(row)] != 0 : row == listIndex_;
}

void Control::setSelected(int32_t row, bool on) {
    requireList();
    settle();
    requireRow(row);
    if (style_ == 1) {
        // A box already in the wanted state sends no Check notice.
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
    // -1 appends: with 3 rows it becomes 3. Any other value outside 0 to 3 raises
    // InvalidProcedureCall.
    if (at == -1) at = int32_t(rows_.size());
    if (at < 0 || at > int32_t(rows_.size())) vb::raise(vb::err::InvalidProcedureCall);
    rows_.insert(rows_.begin() + at, vb::String(text));
    // checked_ gets a cleared box at the same place, so it stays parallel to rows_.
    checked_.insert(checked_.begin() + at, 0);
    // The current row keeps pointing at the same text. With current row 1, inserting at 0 or 1
    // moves it to 2, while inserting at 2 or after leaves it alone. The ListIndex notice follows
    // RowInserted, so the view already has the new row.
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
    // Removing the current row leaves no current row (-1). Removing a row above it moves it up by
    // one: with current row 3, removing row 1 gives 2. Both report ListIndex after RowRemoved;
    // removing a row below it reports nothing more.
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
    // Clear sends one RowsCleared and no separate ListIndex notice, although the current row
    // becomes -1.
    notify(Change::RowsCleared);
}

std::vector<vb::String> Control::rows() const {
    requireList();
    settle();
    // The rows are returned by value, so later changes to the list do not show in the result.
    return rows_;
}

void Control::readRows(std::vector<vb::Variant>& texts, std::vector<char>& selected) const {
    requireList();
    settle();
    texts.clear();
    texts.reserve(rows_.size());
    // One settle covers both vectors. texts follows row order, and each selected flag is chosen
    // the same way selected() chooses it.
    for (const vb::String& row : rows_) texts.emplace_back(row);
    selected.assign(rows_.size(), 0);
    for (size_t i = 0; i < rows_.size(); ++i)
        selected[i] = style_ == 1 ? checked_[i] : char(int32_t(i) == listIndex_);
}

void Control::setPendingFill(std::function<void()> fill) {
    requireList();
    // Replaces any fill still pending without running it; the new one runs at the next list access
    // made through the model.
    pendingFill_ = std::move(fill);
}


vb::Variant Control::invoke(vb::StringView name, vb::CallKind kind, vb::Args args) {
    using vb::Args;
    using vb::CallKind;
    using vb::Variant;
    // Built on the first call and shared by every control of every kind; list members on a
    // non-list raise through requireList.
    static const vb::MemberTable<Control> table = [] {
        vb::MemberTable<Control> t;
        t.add(u"Name", [](Control& c, CallKind k, Args) -> Variant {
            // Name is fixed at creation. Assigning it raises 382, where the read-only members
            // below raise 383 through readOnly.
            if (isAssignment(k)) vb::raise(kReadOnlyAtRunTime);
            return c.name();
        });
        t.property(u"Caption", &Control::caption,
                   [](Control& c, const Variant& v) { c.setCaption(textValue(v)); });
        t.property(u"Tag", &Control::tag, [](Control& c, const Variant& v) { c.setTag(textValue(v)); });
        t.property(u"BackColor", &Control::backColor,
                   [](Control& c, const Variant& v) { c.setBackColor(longValue(v)); });
        t.property(u"ForeColor", &Control::foreColor,
                   [](Control& c, const Variant& v) { c.setForeColor(longValue(v)); });
        t.property(u"BackStyle", &Control::backStyle,
                   [](Control& c, const Variant& v) { c.setBackStyle(int16_t(vb::CInt(v))); });
        t.property(u"BorderStyle", &Control::borderStyle,
                   [](Control& c, const Variant& v) { c.setBorderStyle(int16_t(vb::CInt(v))); });
        // Each position setter passes the other three current values to move, so one assignment
        // makes one Geometry notice, and a negative Width or Height raises 380.
        t.property(u"Left", &Control::left, [](Control& c, const Variant& v) {
            c.move(twipsValue(v), c.top(), c.width(), c.height());
        });
        t.property(u"Top", &Control::top, [](Control& c, const Variant& v) {
            c.move(c.left(), twipsValue(v), c.width(), c.height());
        });
        t.property(u"Width", &Control::width, [](Control& c, const Variant& v) {
            c.move(c.left(), c.top(), twipsValue(v), c.height());
        });
        t.property(u"Height", &Control::height, [](Control& c, const Variant& v) {
            c.move(c.left(), c.top(), c.width(), twipsValue(v));
        });
        t.add(u"Move", [](Control& c, CallKind, Args a) -> Variant {
            // Left is required, and a missing Top, Width or Height keeps its current value: Move
            // 100 sets Left to 100 and leaves the rest.
            auto at = [&](size_t i, int32_t keep) {
                const Variant& v = vb::argAt(a, i);
                return v.isMissing() ? keep : twipsValue(v);
            };
            c.move(twipsValue(required(a, 0)), at(1, c.top()), at(2, c.width()), at(3, c.height()));
            return {};
        });
        t.property(u"Visible", &Control::visible,
                   [](Control& c, const Variant& v) { c.setVisible(boolValue(v)); });
        t.property(u"Enabled", &Control::enabled,
                   [](Control& c, const Variant& v) { c.setEnabled(boolValue(v)); });
        t.add(u"Font", [](Control& c, CallKind k, Args) -> Variant {
            readOnly(k);
            // Each read makes a new Font object bound to this control; assigning Font raises 383.
            return Variant(vb::ObjectRef(vb::makeRef<FontObject>(vb::Ref<Control>(&c))));
        });
        // The control answers FontName and FontSize directly; Bold is reached only through its
        // Font object.
        t.property(u"FontName", [](Control& c) { return c.font().name; }, setFontName);
        t.property(u"FontSize", [](Control& c) { return c.font().size; }, setFontSize);
        t.add(u"Parent", [](Control& c, CallKind k, Args) -> Variant {
            readOnly(k);
            // Parent is the owning form, or Nothing once that form is gone.
            if (!c.form()) return Variant::nothing();
            return Variant(vb::ObjectRef(c.form()));
        });
        t.add(u"Container", [](Control& c, CallKind k, Args) -> Variant {
            readOnly(k);
            // Container is the containing control if there is one, otherwise the form, otherwise
            // Nothing.
            if (c.container()) return Variant(vb::ObjectRef(c.container()));
            if (!c.form()) return Variant::nothing();
            return Variant(vb::ObjectRef(c.form()));
        });
        // Lists.
        t.add(u"Style", [](Control& c, CallKind k, Args) -> Variant {
            if (isAssignment(k)) {
                // On a non-list, an assignment raises 438 from requireList before it can raise
                // 382, which matches what reading Style raises there.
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
            // requireList runs before the index is read, so a non-list raises 438 even when the
            // index is missing. A bad row raises 381 later, in list or setList.
            c.requireList();
            const int32_t row = longValue(required(a, 0));
            if (isAssignment(k)) {
                // In an assignment the value is the last argument, after the index: List(2) = "x"
                // passes two arguments, so a lone index raises ArgumentNotOptional.
                if (a.size() < 2) vb::raise(vb::err::ArgumentNotOptional);
                c.setList(row, textValue(a.back()));
                return {};
            }
            return c.list(row);
        });
        t.property(u"ListIndex", &Control::listIndex,
                   [](Control& c, const Variant& v) { c.setListIndex(longValue(v)); });
        t.add(u"Selected", [](Control& c, CallKind k, Args a) -> Variant {
            c.requireList();
            const int32_t row = longValue(required(a, 0));
            if (isAssignment(k)) {
                // As for List: Selected(2) = True carries the value after the index.
                if (a.size() < 2) vb::raise(vb::err::ArgumentNotOptional);
                c.setSelected(row, boolValue(a.back()));
                return {};
            }
            return c.selected(row);
        });
        t.add(u"SelCount", [](Control& c, CallKind k, Args) -> Variant {
            readOnly(k);
            // Counts through selected(), so a list without boxes gives 0 or 1, and a list with
            // boxes gives the number of checked rows.
            int32_t n = 0;
            const int32_t count = c.listCount();
            for (int32_t i = 0; i < count; ++i) n += c.selected(i) ? 1 : 0;
            return n;
        });
        t.add(u"AddItem", [](Control& c, CallKind, Args a) -> Variant {
            c.requireList();
            const Variant& at = vb::argAt(a, 1);
            // A missing index is passed as -1, which appends.
            c.addItem(textValue(required(a, 0)), at.isMissing() ? -1 : longValue(at));
            return {};
        });
        t.add(u"RemoveItem", [](Control& c, CallKind, Args a) -> Variant {
            c.requireList();
            c.removeItem(longValue(required(a, 0)));
            return {};
        });
        t.add(u"Clear", [](Control& c, CallKind, Args) -> Variant {
            // clear() checks the kind itself, so a non-list raises 438.
            c.clear();
            return {};
        });
        t.add(u"Text", [](Control& c, CallKind k, Args) -> Variant {
            readOnly(k);
            const int32_t row = c.listIndex();
            // Text is the current row's text, or an empty string when ListIndex is -1.
            return row < 0 ? vb::String() : c.list(row);
        });
        return t;
    }();
    // The default member: a list's Text, anyone else's Caption.
    if (name.empty()) name = kind_ == ControlKind::ListBox ? u"Text" : u"Caption";
    return table.dispatch(*this, name, kind, args);
}

}  // namespace qm::window
