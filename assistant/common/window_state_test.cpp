/*
 * Tests the window-state checks against a fake form whose three members can be changed or all made
 * to fail. TearDown clears the process-wide references so no test leaves its window for the next.
 */
#include <gtest/gtest.h>

#include "assistant/common/window_state.h"
#include "assistant/common/window_refs.h"
#include "runtime/collection.h"
#include "runtime/error.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace qm {
namespace {

using vb::Variant;

// The three members the window tests read; any of them may be made to fail, as every
// member of a window that has gone does.
class FakeForm : public vb::Object {
public:
    vb::String typeName() const override { return u"环境配置"; }
    Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        // A gone window fails every member before any is looked up, so the checks must read it as
        // closed or not up.
        if (gone) throw vb::Error(-2147418105, u"Automation error");
        if (kind == vb::CallKind::Get && args.empty()) {
            if (vb::equalsIgnoreCase(name, u"Name")) return Variant(u"环境配置");
            if (vb::equalsIgnoreCase(name, u"Visible")) return visible;
            if (vb::equalsIgnoreCase(name, u"ActiveControl")) return activeControl;
        }
        vb::raiseNoSuchMember(name);
    }
    bool gone = false;
    Variant visible{true};
    // Any object that is not Nothing counts as an active control, and a Collection is one.
    Variant activeControl{vb::Collection::create()};
};

class WindowState : public ::testing::Test {
protected:
    void TearDown() override { setWindowReferences(Variant::nothing()); }
    vb::Ref<FakeForm> form = vb::makeRef<FakeForm>();
};

TEST_F(WindowState, TheWindowIsClosedWhenItsNameCannotBeRead) {
    EXPECT_TRUE(myClassWindowState().form_is_oUF关闭());  // no window yet
    setWindowReferences(Variant(form));
    EXPECT_FALSE(myClassWindowState().form_is_oUF关闭());
    form->gone = true;
    EXPECT_TRUE(myClassWindowState().form_is_oUF关闭());
    // An object without a Name is no window.
    setWindowReferences(Variant(vb::Collection::create()));
    // A Collection has no Name member, so the read fails and counts as closed.
    EXPECT_TRUE(myClassWindowState().form_is_oUF关闭());
}

TEST_F(WindowState, AWindowIsUpWhenVisibleWithAnActiveControl) {
    struct Case {
        const char* name;
        Variant visible, activeControl;
        bool gone, up;
    };
    // Empty as ActiveControl holds no object, so the check answers false rather than raising; a
    // text Visible fails CBool and also answers false.
    const Case cases[] = {
        {"up", Variant(true), Variant(vb::Collection::create()), false, true},
        {"hidden", Variant(false), Variant(vb::Collection::create()), false, false},
        {"no active control", Variant(true), Variant::nothing(), false, false},
        {"an active control that is no object", Variant(true), Variant(), false, false},
        {"a Visible that is no truth value", Variant(u"x"), Variant(vb::Collection::create()), false, false},
        {"gone", Variant(true), Variant(vb::Collection::create()), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->visible = c.visible;
        form->activeControl = c.activeControl;
        form->gone = c.gone;
        Variant uf(form);
        EXPECT_EQ(myClassWindowState().form_is_窗体启动完成(uf), Variant(c.up));
        // An object argument is never replaced, so the caller's variable still holds the form.
        EXPECT_EQ(uf.objectPtr(), form.get());
    }
    // A value that is no window.
    Variant text(u"环境配置");
    EXPECT_EQ(myClassWindowState().form_is_窗体启动完成(text), Variant(false));
    // A text is neither Nothing, Empty nor Missing, so it is kept, and its failing Visible read
    // answers false.
    EXPECT_EQ(text, Variant(u"环境配置"));
}

TEST_F(WindowState, AnEmptyArgumentTakesTheAssistantsWindowIntoTheCallersVariable) {
    // Each of the three empty kinds is tried both without and with a window set.
    for (Variant empty : {Variant(), Variant::nothing(), Variant::missing()}) {
        SCOPED_TRACE(vb::toUtf8(vb::TypeName(empty)));
        setWindowReferences(Variant::nothing());
        Variant uf = empty;
        // With oUF Nothing, the argument becomes Nothing and answers false.
        EXPECT_EQ(myClassWindowState().form_is_窗体启动完成(uf), Variant(false));  // no window yet
        EXPECT_TRUE(uf.isNothing());

        setWindowReferences(Variant(form));
        uf = empty;
        EXPECT_EQ(myClassWindowState().form_is_窗体启动完成(uf), Variant(true));
        EXPECT_EQ(uf.objectPtr(), form.get());
    }
    // The rvalue overload defaults to Missing, so it reads oUF as well.
    EXPECT_EQ(myClassWindowState().form_is_窗体启动完成(), Variant(true));
}

}  // namespace
}  // namespace qm
