/*
 * Exercises the late-bound check-state helpers against FakeControl and FakeForm objects that
 * expose only the properties they are built with. A table drives ControlCheckState through Boolean
 * Values, marked Value texts and marked Captions, and each row compares both the answer and the
 * property afterwards. The lookup tests place several controls on a form in a fixed order, so that
 * the match kind, the type pieces and the control order each decide which control is returned, and
 * a last test relies on setWindowReferences to supply the current form.
 */
#include "assistant/common/check_state.h"

#include <gtest/gtest.h>

#include "assistant/common/testing/fake_controls.h"
#include "assistant/common/window_refs.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using testing::FakeControl;
using testing::FakeForm;
using vb::String;
using vb::Variant;

// Each row builds a control holding just one property, so a "Label" row with a Caption reaches the
// Caption branch because it has no Value.
TEST(ControlCheckState, TruthValuesAndMarkedTexts) {
    struct Case {
        const char* label;
        String type;
        String property;  // "Value" or "Caption"
        Variant before;
        int16_t operation;
        bool flag;
        bool result;
        Variant after;
    };
    // Operation codes follow CheckStateOp: 2 read, 3 set, 4 clear, 5 toggle, 6 by flag; 1 and 7
    // must leave the control untouched.
    const Case cases[] = {
        {"read true", u"CheckBox", u"Value", Variant(true), 2, false, true, Variant(true)},
        {"check", u"CheckBox", u"Value", Variant(false), 3, false, true, Variant(true)},
        {"clear", u"CheckBox", u"Value", Variant(true), 4, false, false, Variant(false)},
        {"toggle", u"CheckBox", u"Value", Variant(true), 5, false, false, Variant(false)},
        {"by flag, true", u"CheckBox", u"Value", Variant(false), 6, true, true, Variant(true)},
        {"by flag, false", u"CheckBox", u"Value", Variant(true), 6, false, false, Variant(false)},
        {"code 1 does nothing", u"CheckBox", u"Value", Variant(true), 1, false, false, Variant(true)},
        {"code 7 does nothing", u"CheckBox", u"Value", Variant(true), 7, false, false, Variant(true)},
        {"read: the first character", u"ListBox", u"Value", Variant(u"●x"), 2, false, true, Variant(u"●x")},
        {"read: a mark later counts not", u"ListBox", u"Value", Variant(u"x √"), 2, false, false, Variant(u"x √")},
        {"check: every mark of both pairs", u"ListBox", u"Value", Variant(u"□ 选项 ○ □"), 3, false, true,
         Variant(u"√ 选项 ● √")},
        {"clear", u"ListBox", u"Value", Variant(u"√ a ●"), 4, false, false, Variant(u"□ a ○")},
        {"toggle: a check mark decides first", u"ListBox", u"Value", Variant(u"√ a □"), 5, false, false,
         Variant(u"□ a □")},
        {"toggle: empty box", u"ListBox", u"Value", Variant(u"□ a"), 5, false, true, Variant(u"√ a")},
        {"toggle: dot", u"ListBox", u"Value", Variant(u"● b"), 5, false, false, Variant(u"○ b")},
        {"toggle: circle", u"ListBox", u"Value", Variant(u"○ b"), 5, false, true, Variant(u"● b")},
        {"toggle: no mark", u"ListBox", u"Value", Variant(u"none"), 5, false, false, Variant(u"none")},
        {"a caption where there is no Value", u"Label", u"Caption", Variant(u"□ c"), 3, false, true, Variant(u"√ c")},
        {"caption: read", u"Label", u"Caption", Variant(u"√ c"), 2, false, true, Variant(u"√ c")},
        {"caption: clear two marks", u"Label", u"Caption", Variant(u"√ a √"), 4, false, false, Variant(u"□ a □")},
        {"caption: toggle a dot", u"Label", u"Caption", Variant(u"● 选项"), 5, false, false, Variant(u"○ 选项")},
        {"caption: toggle no mark", u"Label", u"Caption", Variant(u"选项"), 5, false, false, Variant(u"选项")},
        {"caption: by flag, false", u"Label", u"Caption", Variant(u"● a"), 6, false, false, Variant(u"○ a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The property map is the whole of the control, and reading any other property fails just
        // as a missing property would on a real control.
        auto control = vb::makeRef<FakeControl>(c.type, std::map<String, Variant>{{c.property, c.before}});
        Variant v{vb::ObjectRef(control)};
        EXPECT_EQ(kj::ControlCheckState(v, c.operation, c.flag), c.result);
        EXPECT_EQ(control->get(c.property), c.after);
    }

    // A number as Value: the caption holds the state; nothing readable at all: false.
    auto both = vb::makeRef<FakeControl>(u"Frame", std::map<String, Variant>{{u"Value", Variant(3)}, {u"Caption", Variant(u"○ d")}});
    // Value 3 is neither Boolean nor text, so set works on the Caption: "○ d" becomes "● d", and
    // the Value is not written.
    Variant v{vb::ObjectRef(both)};
    EXPECT_TRUE(kj::ControlCheckState(v, 3));
    EXPECT_EQ(both->get(u"Caption"), Variant(u"● d"));
    EXPECT_EQ(both->get(u"Value"), Variant(3));
    // A control with no properties, and Nothing itself, both fail every read and so answer false.
    auto none = vb::makeRef<FakeControl>(u"Image", std::map<String, Variant>{});
    Variant n{vb::ObjectRef(none)};
    EXPECT_FALSE(kj::ControlCheckState(n, 3));
    Variant nothing = Variant::nothing();
    EXPECT_FALSE(kj::ControlCheckState(nothing, 3));
}

// Control order matters: the label and the first combo box both come before `later`, so each query
// below shows which filter picked its result.
TEST(SetCheckByTag, FirstControlOfTheTypeWhoseTagMatches) {
    auto form = vb::makeRef<FakeForm>();
    form->add(u"Label", {{u"Tag", Variant(u"浏览器下载路径")}, {u"Caption", Variant(u"□")}});
    form->add(u"ComboBox", {{u"Tag", Variant(u"其他")}, {u"Value", Variant(u"X")}});
    form->add(u"TextBox", {{u"Value", Variant(u"no tag at all")}});
    // Its Tag contains the pattern without being equal to it, so only the contains match kind (2)
    // finds it.
    auto combo = form->add(u"ComboBox", {{u"Tag", Variant(u"Chrome浏览器下载路径设置")}, {u"Value", Variant(u"□ E:\\下载")}});
    auto later = form->add(u"ComboBox", {{u"Tag", Variant(u"浏览器下载路径")}, {u"Value", Variant(u"F:\\")}});
    Variant f{vb::ObjectRef(form)};

    // What the browser set-up asks: contains, a combo box.
    Variant found = kj::SetCheckByTag(Variant(u"浏览器下载路径"), u"combobox", f, 2, 1);
    // The label's Tag equals the pattern too, but its type does not contain "combobox".
    EXPECT_EQ(found.objectPtr(), combo.get());
    // Equal: only the later one.
    EXPECT_EQ(kj::SetCheckByTag(Variant(u"浏览器下载路径"), u"combobox", f, 1, 1).objectPtr(), later.get());
    // Type pieces separated by ",", case ignored: the label comes first.
    EXPECT_EQ(kj::SetCheckByTag(Variant(u"浏览器下载路径"), u"ListBox,LABEL", f, 2, 1).objectPtr(),
              form->controls->items()[0].objectPtr());
    // Modes 2 to 6 act on the control found.
    EXPECT_EQ(kj::SetCheckByTag(Variant(u"浏览器下载路径"), u"combobox", f, 2, 3), Variant(true));
    // Mode 3 replaced the box mark in the found combo's Value: "□ E:\\下载" becomes "√ E:\\下载".
    EXPECT_EQ(combo->get(u"Value"), Variant(u"√ E:\\下载"));
    // None: Empty.
    EXPECT_TRUE(kj::SetCheckByTag(Variant(u"浏览器下载路径"), u"checkbox", f, 2, 1).isEmpty());
    EXPECT_TRUE(kj::SetCheckByTag(Variant(u"nothing like it"), u"combobox", f, 2, 3).isEmpty());

    // By Value instead of Tag.
    EXPECT_EQ(kj::SetCheckByValue(Variant(u"F:\\"), u"combobox", f, 1, 1).objectPtr(), later.get());
}

// The form handed in is Nothing, so the lookup falls back to whatever setWindowReferences last
// made current.
TEST(SetCheckByTag, NoFormMeansTheCurrentOne) {
    auto form = vb::makeRef<FakeForm>();
    auto combo = form->add(u"ComboBox", {{u"Tag", Variant(u"浏览器下载路径")}, {u"Value", Variant(u"D:\\")}});
    Variant f = Variant::nothing();
    // Before any window is registered, the fallback yields no controls and so no match.
    EXPECT_TRUE(kj::SetCheckByTag(Variant(u"浏览器下载路径"), u"combobox", f, 2, 1).isEmpty()) << "no window";
    setWindowReferences(Variant(vb::ObjectRef(form)));
    Variant g = Variant::nothing();
    EXPECT_EQ(kj::SetCheckByTag(Variant(u"浏览器下载路径"), u"combobox", g, 2, 1).objectPtr(), combo.get());
    // The current form is written back through the reference argument.
    EXPECT_EQ(g.objectPtr(), form.get()) << "written back";
    // The current form is reset so that later tests start with none.
    setWindowReferences(Variant::nothing());
}

}  // namespace
}  // namespace qm
