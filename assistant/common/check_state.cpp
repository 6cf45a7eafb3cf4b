/*
 * Reads and changes the check state of a control it reaches only by late-bound property calls, and
 * finds controls on a form by their type name and Tag or Value. Every property read and write goes
 * through tryGet and trySet inside vb::resume, so a property a control lacks is skipped rather
 * than raised. findControl walks controlsOf(form) in order, filters by typeMatches, then by
 * IsMatchAnyParam, and hands the first match to ControlCheckState unless the mode asks for the
 * control itself. ToggleBusyCaption keeps the texts it replaces in the process-wide SavedCaptions
 * dictionary, keyed by the control's Name.
 */
#include "assistant/common/check_state.h"

#include <vector>

#include "assistant/common/window_refs.h"
#include "lib/condition/my_class_condition.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/object.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm::kj {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// The pairs are checked/unchecked box and filled/empty dot; set and clear swap within a pair, and
// read looks only at the first character.
constexpr StringView kChecked = u"√", kUnchecked = u"□", kDot = u"●", kNoDot = u"○";

// A property's value; nullopt-like Error when the control has none or it cannot be read.
bool tryGet(const Variant& control, StringView name, Variant& out) {
    // Answers resume's outcome; when the Get raises, the assignment never runs and `out` keeps
    // whatever it held before.
    return vb::resume([&] { out = vb::callByName(control, name, vb::CallKind::Get, {}); });
}

void trySet(const Variant& control, StringView name, Variant value) {
    // A failed write is dropped silently, so callers cannot tell whether the property changed.
    vb::resume([&] { vb::callByName(control, name, vb::CallKind::Let, {std::move(value)}); });
}

bool contains(const String& s, StringView mark) { return s.find(mark) != String::npos; }

String replaced(const String& s, StringView from, StringView to) { return vb::Replace(s, from, to); }

// The form's controls, in their collection's order.
std::vector<Variant> controlsOf(const Variant& form) {
    std::vector<Variant> out;
    Variant controls;
    if (!tryGet(form, u"Controls", controls)) return out;
    // A Collection gives its items directly; any other object is walked by Count and Item from
    // index 0.
    if (auto* c = controls.isObject() ? dynamic_cast<vb::Collection*>(controls.objectPtr()) : nullptr) return c->items();
    Variant count;
    if (!tryGet(controls, u"Count", count)) return out;
    int32_t n = 0;
    // A Count that cannot be turned into a Long yields no controls at all.
    if (!vb::resume([&] { n = vb::CLng(count); })) return out;
    for (int32_t i = 0; i < n; ++i) {
        // An Item that fails to read is skipped, and the walk goes on with the next index.
        vb::resume([&] { out.push_back(vb::callByName(controls, u"Item", vb::CallKind::Get, {Variant(i)})); });
    }
    return out;
}

// Example: "ListBox,LABEL" becomes the pieces "listbox" and "label", and a control of type "Label"
// matches because "label" contains "label".
bool typeMatches(const Variant& control, StringView typePattern) {
    if (!control.objectPtr()) return false;
    const String type = vb::LCase(control.objectPtr()->typeName());
    const vb::Array pieces = vb::Split(vb::LCase(typePattern), u",");
    for (int32_t i = pieces.lbound(); i <= pieces.ubound(); ++i)
        if (contains(type, vb::TextOf(pieces.get(i)))) return true;
    return false;
}

Variant findControl(StringView property, const Variant& pattern, StringView typePattern, Variant& form,
                    int16_t matchKind, int16_t mode) {
    // Writing CurrentForm back into the caller's Variant lets the caller reuse the form that was
    // searched.
    if (!form.objectPtr()) form = CurrentForm();
    for (Variant& control : controlsOf(form)) {
        if (!typeMatches(control, typePattern)) continue;
        Variant compared;
        // A control without the property, such as one with no Tag, is passed over.
        if (!tryGet(control, property, compared)) continue;
        bool match = false;
        vb::resume([&] {
            // The property is compared as text; a match that raises counts as no match.
            match = vb::CBool(IsMatchAnyParam(Variant(vb::TextOf(compared)), pattern, int16_t(matchKind)));
        });
        if (!match) continue;
        if (mode == kCheckReturnControl) return control;
        // flag is false here, so mode 6 clears the control; a mode outside 1 to 6 returns
        // Variant(false) with nothing changed.
        return Variant(ControlCheckState(control, mode, false));
    }
    return {};
}

}  // namespace

bool ControlCheckState(Variant& control, int16_t operation, bool flag) {
    // The flag is mapped first so that the range check below accepts code 6.
    if (operation == kCheckByFlag) operation = flag ? kCheckSet : kCheckClear;
    // After the mapping only codes 2 to 5 remain; code 1, code 7 and any other code answer false
    // without touching the control.
    if (operation < kCheckRead || operation > kCheckToggle) return false;

    Variant value;
    const bool hasValue = tryGet(control, u"Value", value);
    // A Boolean Value wins over any Caption, even when the control also has one.
    if (hasValue && value.isBoolean()) {
        bool state = vb::CBool(value);
        switch (operation) {
            case kCheckRead:
                return state;
            case kCheckSet:
                state = true;
                break;
            case kCheckClear:
                state = false;
                break;
            default:
                state = !state;
                break;
        }
        // The new state is written even when it equals the old one, and that new state is the
        // answer.
        trySet(control, u"Value", Variant(state));
        return state;
    }
    StringView property = u"Value";
    String text;
    // A Value that is neither Boolean nor text, such as a number, sends the lookup on to Caption.
    if (hasValue && value.isString()) {
        text = value.str();
    } else if (Variant caption; tryGet(control, u"Caption", caption) && caption.isString()) {
        property = u"Caption";
        text = caption.str();
    } else {
        return false;
    }

    bool result = false;
    switch (operation) {
        case kCheckRead:
            // Only the first character counts: "x √" reads false, "●x" reads true.
            return !text.empty() && (text.compare(0, 1, kChecked) == 0 || text.compare(0, 1, kDot) == 0);
        case kCheckSet:
            // Set answers true even for a text that has no empty-box or empty-dot mark to replace.
            text = replaced(replaced(text, kUnchecked, kChecked), kNoDot, kDot);
            result = true;
            break;
        case kCheckClear:
            text = replaced(replaced(text, kChecked, kUnchecked), kDot, kNoDot);
            break;
        default:
            // A check mark anywhere decides first: "√ a □" becomes "□ a □" and answers false; a
            // text with no mark is written back unchanged and answers false.
            if (contains(text, kChecked)) {
                text = replaced(text, kChecked, kUnchecked);
            } else if (contains(text, kUnchecked)) {
                text = replaced(text, kUnchecked, kChecked);
                result = true;
            } else if (contains(text, kDot)) {
                text = replaced(text, kDot, kNoDot);
            } else if (contains(text, kNoDot)) {
                text = replaced(text, kNoDot, kDot);
                result = true;
            }
            break;
    }
    // The text is written back in every case except read, whether or not it changed.
    trySet(control, property, Variant(text));
    return result;
}

Variant SetCheckByTag(const Variant& tagPattern, StringView typePattern, Variant& form, int16_t matchKind,
                      int16_t mode) {
    return findControl(u"Tag", tagPattern, typePattern, form, matchKind, mode);
}

Variant SetCheckByValue(const Variant& valuePattern, StringView typePattern, Variant& form, int16_t matchKind,
                        int16_t mode) {
    return findControl(u"Value", valuePattern, typePattern, form, matchKind, mode);
}

Variant& SavedCaptions() {
    // Binary comparison makes Names that differ only in case separate keys.
    static Variant saved(vb::ObjectRef(vb::Dictionary::create(vb::CompareMethod::Binary)));
    return saved;
}

void ToggleBusyCaption(const Variant& control, StringView marker) {
    String type;
    vb::resume([&] { type = vb::TypeName(control); });
    // The type name is compared exactly, so only "ComboBox" and "TextBox" use Value.
    const StringView property = type == u"ComboBox" || type == u"TextBox" ? u"Value" : u"Caption";
    Variant shown;
    if (!tryGet(control, property, shown)) return;
    String text;
    if (!vb::resume([&] { text = vb::CStr(shown); })) return;
    Variant name;
    const bool named = tryGet(control, u"Name", name);
    auto& saved = static_cast<vb::Dictionary&>(*SavedCaptions().objectPtr());
    // InStr is 1-based, so a result above 0 means the marker is already shown and is now taken
    // away.
    if (vb::InStr(text, marker) > 0) {
        // Without a readable Name there is nothing to look up, and the text stays.
        if (!named) return;
        vb::resume([&] {
            const Variant* before = saved.find(Variant(vb::CStr(name)));
            // With nothing saved under the Name the control is left empty; the saved entry stays,
            // so a later marker does not overwrite it.
            trySet(control, property, before ? *before : Variant(String()));
        });
        return;
    }
    if (named) {
        vb::resume([&] {
            const Variant key(vb::CStr(name));
            // Only the first saved text is kept, so repeated markers always restore the original
            // caption.
            if (!saved.exists(key)) saved.add(key, Variant(text));
        });
    }
    // The marker is shown even when the Name cannot be read, though then nothing is saved to
    // restore it.
    trySet(control, property, Variant(String(marker)));
}

}  // namespace qm::kj
