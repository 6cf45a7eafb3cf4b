// Check marks and busy captions of a window's controls, reached by late binding so that they
// serve the assistant's window and forms of other hosts alike: a control whose Value is a
// truth value, or whose Value or Caption text starts with a mark ("√"/"□", "●"/"○"), the
// lookup of a control by its Tag or Value, and a busy marker shown in place of a caption.
// Procedures of the helper module kj. They never raise: a property that cannot be read or
// written is passed over.
//
// A form's controls are its property Controls: a Collection, or an object with Count and
// Item(0 … Count - 1), in that order.
#pragma once

#include <cstdint>

#include "runtime/variant.h"

namespace qm::kj {

// CheckStateOp: 2 read, 3 check, 4 clear, 5 toggle, 6 check when `flag` is true and clear
// when it is false; 1 (the lookups' "the control itself") and other codes do nothing.
enum CheckStateOp : int16_t {
    kCheckReturnControl = 1,
    kCheckRead = 2,
    kCheckSet = 3,
    kCheckClear = 4,
    kCheckToggle = 5,
    kCheckByFlag = 6,
};

// Applies the operation to the control's state, held (tested in this order) in a
// truth-value Value, a text Value or a text Caption. Answers: read the state (a text: its
// first character is "√" or "●"); check true; clear false; toggle the new state (a text
// without any mark: false); other operations false, with nothing changed. Texts have every
// mark of the pair replaced, not only the first.
bool ControlCheckState(vb::Variant& control, int16_t operation, bool flag = false);

// The first control of `form` (Nothing: CurrentForm, written back) whose lower-cased type
// name contains one of the ","-pieces of `typePattern`, lower-cased, and whose Tag matches
// `tagPattern` under the MatchType `matchKind` (IsMatchAnyParam, case ignored). Mode 1: the
// control; modes 2 to 6: ControlCheckState(control, mode, false). Empty when none matches.
vb::Variant SetCheckByTag(const vb::Variant& tagPattern, vb::StringView typePattern, vb::Variant& form,
                          int16_t matchKind, int16_t mode);
// The same, matching the control's Value instead of its Tag.
vb::Variant SetCheckByValue(const vb::Variant& valuePattern, vb::StringView typePattern, vb::Variant& form,
                            int16_t matchKind, int16_t mode);

// Shows `marker` on the control, or takes it away again: the shown text is the Value of a
// "ComboBox" or "TextBox", the Caption of any other control. When it contains the marker it
// becomes the text saved under the control's Name (empty when none was saved); otherwise
// it is saved under the Name, unless a text is saved there already, and replaced by the
// marker. A control is thus always given back the text it showed before its first marker.
void ToggleBusyCaption(const vb::Variant& control, vb::StringView marker);

// The texts ToggleBusyCaption saved: a Dictionary (binary comparison) of Name -> text,
// created on first use and kept for the process; entries are never removed.
vb::Variant& SavedCaptions();

}  // namespace qm::kj
