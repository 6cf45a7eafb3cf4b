#include "assistant/window/form_model.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/clock.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace qm::window {
namespace {

using vb::CallKind;
using vb::Variant;

// A small form whose handlers record what arrives, in the order it arrives.
class RecordingForm : public Form {
public:
    RecordingForm() : Form(u"测试窗体") {
        frame = &add(ControlKind::Frame, u"Frame1", nullptr, 100, 100, 3000, 2000);
        label = &add(ControlKind::Label, u"Label1", frame, 50, 50, 900, 300);
        plain = &add(ControlKind::ListBox, u"List1", frame, 0, 400, 1400, 1500);
        boxes = &add(ControlKind::ListBox, u"List2", frame, 1500, 400, 1400, 1500);
        boxes->setStyle(1);
        shape = &add(ControlKind::Shape, u"Shape1", nullptr, 0, 2200, 3000, 500);
        for (auto* l : {plain, boxes})
            for (auto row : {u"甲", u"乙", u"丙"}) l->addItem(row);
    }

    std::vector<std::string> log;
    std::function<void(const Event&)> also;
    Control *frame, *label, *plain, *boxes, *shape;

protected:
    void onEvent(const Event& e) override {
        static const char* names[] = {"MouseMove", "MouseUp", "Click", "DblClick",
                                      "Initialize", "Load", "Activate", "QueryUnload"};
        log.push_back(std::string(names[int(e.kind)]) + ":" +
                      (e.control ? vb::toUtf8(e.control->name()) : std::string("form")));
        if (also) also(e);
    }
};

Variant call(vb::Object& o, vb::StringView name, CallKind kind, std::vector<Variant> args = {}) {
    return o.invoke(name, kind, args);
}

int32_t errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number();
    }
    return 0;
}

// Late-bound members as VB's controls answer them, and the errors the Parts' callers go past.
TEST(FormModel, LateBoundMembersAndErrors) {
    auto form = vb::makeRef<RecordingForm>();
    struct Case {
        const char* what;
        std::function<Variant()> run;
        Variant expected;  // Empty when an error is expected
        int32_t error;
    };
    Control& list = *form->plain;
    Control& label = *form->label;
    const Case cases[] = {
        {"type names", [&] { return Variant(label.typeName() + form->frame->typeName() + list.typeName() +
                                            form->shape->typeName() + form->typeName()); },
         Variant(u"LabelFrameListBoxShape测试窗体"), 0},
        {"caption set and read", [&] { call(label, u"caption", CallKind::Let, {Variant(12)});
                                       return call(label, u"Caption", CallKind::Get); }, Variant(u"12"), 0},
        {"default member of a label", [&] { return call(label, u"", CallKind::Get); }, Variant(u"12"), 0},
        {"colour is a Long", [&] { call(label, u"BackColor", CallKind::Let, {Variant(u"255")});
                                   return call(label, u"BackColor", CallKind::Get); }, Variant(int32_t(255)), 0},
        {"twips round", [&] { call(label, u"Left", CallKind::Let, {Variant(10.6)});
                              return call(label, u"Left", CallKind::Get); }, Variant(int32_t(11)), 0},
        {"font through its object", [&] {
             Variant font = call(label, u"Font", CallKind::Get);
             vb::callByName(font, u"Size", CallKind::Let, {Variant(10.5)});
             return Variant(vb::CStr(call(label, u"FontSize", CallKind::Get)) + u"|" +
                            vb::CStr(vb::callByName(font, u"Name", CallKind::Get, {}))); },
         Variant(u"10.5|宋体"), 0},
        {"list row", [&] { return call(list, u"List", CallKind::Get, {Variant(1)}); }, Variant(u"乙"), 0},
        {"list count", [&] { return call(list, u"ListCount", CallKind::Get); }, Variant(int32_t(3)), 0},
        {"list text with no current row", [&] { return call(list, u"", CallKind::Get); }, Variant(u""), 0},
        {"a frame has no current row", [&] { return call(*form->frame, u"ListIndex", CallKind::Get); }, {}, 438},
        {"a label has no rows", [&] { return call(label, u"List", CallKind::Get, {Variant(0)}); }, {}, 438},
        {"a label cannot be cleared", [&] { return call(label, u"Clear", CallKind::Method); }, {}, 438},
        {"unknown member", [&] { return call(list, u"NoSuch", CallKind::Get); }, {}, 438},
        {"row past the end", [&] { return call(list, u"List", CallKind::Get, {Variant(3)}); }, {}, 381},
        {"negative row", [&] { return call(list, u"Selected", CallKind::Get, {Variant(-1)}); }, {}, 381},
        {"remove a missing row", [&] { return call(list, u"RemoveItem", CallKind::Method, {Variant(7)}); }, {}, 381},
        {"current row out of range", [&] { return call(list, u"ListIndex", CallKind::Let, {Variant(3)}); }, {}, 380},
        {"insert past the end", [&] { return call(list, u"AddItem", CallKind::Method, {Variant(u"x"), Variant(9)}); }, {}, 5},
        {"text where a number belongs", [&] { return call(label, u"Width", CallKind::Let, {Variant(u"宽")}); }, {}, 13},
        {"object where a text belongs", [&] { return call(label, u"Caption", CallKind::Let, {Variant(vb::ObjectRef(form))}); }, {}, 13},
        {"negative size", [&] { return call(label, u"Height", CallKind::Let, {Variant(-1)}); }, {}, 380},
        {"style is fixed at run time", [&] { return call(list, u"Style", CallKind::Let, {Variant(1)}); }, {}, 382},
        {"name is fixed at run time", [&] { return call(label, u"Name", CallKind::Let, {Variant(u"x")}); }, {}, 382},
        {"controls by name ignoring case", [&] {
             return call(*vb::callByName(Variant(vb::ObjectRef(form)), u"Controls", CallKind::Get, {Variant(u"label1")}).objectPtr(),
                         u"Name", CallKind::Get); }, Variant(u"Label1"), 0},
        {"controls by place, creation order", [&] {
             Variant all = call(*form, u"Controls", CallKind::Get);
             return Variant(vb::CStr(vb::callByName(all, u"Count", CallKind::Get, {})) +
                            vb::CStr(vb::callByName(vb::callByName(all, u"", CallKind::Get, {Variant(2)}), u"Name", CallKind::Get, {}))); },
         Variant(u"5List1"), 0},
        {"a missing control", [&] { return call(*form, u"Controls", CallKind::Get, {Variant(u"List9")}); }, {}, 730},
        {"a control as a member of its form", [&] {
             return vb::callByName(call(*form, u"Shape1", CallKind::Get), u"Top", CallKind::Get, {}); },
         Variant(int32_t(2200)), 0},
        {"the container", [&] { return vb::callByName(call(label, u"Container", CallKind::Get), u"Name", CallKind::Get, {}); },
         Variant(u"Frame1"), 0},
        {"no focus before Show", [&] { return Variant(call(*form, u"ActiveControl", CallKind::Get).isNothing()); },
         Variant(true), 0},
    };
    for (const auto& c : cases) {
        Variant got;
        const int32_t error = errorOf([&] { got = c.run(); });
        EXPECT_EQ(error, c.error) << c.what;
        if (!c.error) {
            EXPECT_TRUE(got == c.expected) << c.what << ": " << vb::toUtf8(vb::TextOf(got));
        }
    }
}

// A list with one selected row: the selected row is the current row.
// A list with boxes: the boxes are the selected flags and never move the current row.
TEST(FormModel, SelectionRulesOfBothListStyles) {
    auto form = vb::makeRef<RecordingForm>();
    Control& plain = *form->plain;
    plain.setSelected(1, true);
    EXPECT_EQ(plain.listIndex(), 1);
    plain.setSelected(0, false);  // not the current row: nothing happens
    EXPECT_EQ(plain.listIndex(), 1);
    plain.setSelected(1, false);  // the current row: none selected, none current
    EXPECT_EQ(plain.listIndex(), -1);
    EXPECT_FALSE(plain.selected(1));

    Control& boxes = *form->boxes;
    boxes.setListIndex(2);
    boxes.setSelected(0, true);
    boxes.setSelected(1, true);
    boxes.setSelected(1, false);
    EXPECT_EQ(boxes.listIndex(), 2);
    EXPECT_TRUE(boxes.selected(0));
    EXPECT_FALSE(boxes.selected(1));
    EXPECT_FALSE(boxes.selected(2));

    // Rows coming and going keep the current row and the boxes on their texts.
    boxes.addItem(u"首", 0);
    EXPECT_EQ(boxes.listIndex(), 3);
    EXPECT_TRUE(boxes.selected(1));
    boxes.removeItem(1);
    EXPECT_EQ(boxes.listIndex(), 2);
    EXPECT_EQ(boxes.rows(), (std::vector<vb::String>{u"首", u"乙", u"丙"}));
    boxes.removeItem(2);
    EXPECT_EQ(boxes.listIndex(), -1);
    boxes.clear();
    EXPECT_EQ(boxes.listCount(), 0);
}

// The user's presses and releases become VB's events: a release raises MouseUp then Click,
// except the one that ends a double click, which raises MouseUp only. On a list row a press
// makes the row current; on its box it also toggles it; Space toggles the current row.
TEST(FormModel, InputBecomesEvents) {
    auto form = vb::makeRef<RecordingForm>();
    Control* boxes = form->boxes;
    form->input({InputKind::Move, form->label});
    form->input({InputKind::Down, boxes, 0, 0, 1});
    form->input({InputKind::Up, boxes, 0, 0, 1});
    EXPECT_EQ(boxes->listIndex(), 1);
    EXPECT_FALSE(boxes->selected(1));  // a click on the text does not tick

    form->input({InputKind::Down, boxes, 0, 0, 2, true});
    form->input({InputKind::Up, boxes, 0, 0, 2, true});
    EXPECT_EQ(boxes->listIndex(), 2);
    EXPECT_TRUE(boxes->selected(2));
    form->input({InputKind::Space, boxes});
    EXPECT_FALSE(boxes->selected(2));

    form->log.clear();
    form->input({InputKind::Down, nullptr});
    form->input({InputKind::Up, nullptr});
    form->input({InputKind::DoubleClick, nullptr});
    form->input({InputKind::Up, nullptr});
    form->input({InputKind::Down, nullptr});
    form->input({InputKind::Up, nullptr});
    EXPECT_EQ(form->log, (std::vector<std::string>{"MouseUp:form", "Click:form", "DblClick:form", "MouseUp:form",
                                                    "MouseUp:form", "Click:form"}));

    // A press on a row past the end is a press on the list's empty part.
    form->input({InputKind::Down, form->plain, 0, 0, 9});
    EXPECT_EQ(form->plain->listIndex(), -1);
    EXPECT_EQ(form->activeControl(), form->plain);
}

// Initialize and Load once; Activate on the first Show and again only after Hide and Show;
// Show gives the first list the focus.
TEST(FormModel, LifecycleEvents) {
    auto form = vb::makeRef<RecordingForm>();
    form->load();
    form->show();
    form->show();
    form->hide();
    form->show();
    form->queryUnload();
    EXPECT_EQ(form->log, (std::vector<std::string>{"Initialize:form", "Load:form", "Activate:form", "Activate:form",
                                                    "QueryUnload:form"}));
    EXPECT_EQ(form->activeControl(), form->plain);
    EXPECT_TRUE(call(*form, u"Visible", CallKind::Get).boolean());
}

// Input posted to the form waits for its thread's next pump; posts from another thread
// arrive on the form's thread; a handler that waits with pumping gets the next input
// inside its wait, as a second click during a running action does on Windows.
TEST(FormModel, PostedInputArrivesAtPumps) {
    auto form = vb::makeRef<RecordingForm>();
    form->post({InputKind::Move, form->label});
    EXPECT_TRUE(form->log.empty());

    std::thread other([&] {
        form->post({InputKind::Down, form->frame});
        platform::pumpMessages();  // not the form's thread: delivers nothing here
    });
    other.join();
    EXPECT_TRUE(form->log.empty());
    form->post({InputKind::Up, form->frame});

    std::vector<std::string> seenInside;
    form->also = [&](const Event& e) {
        if (e.kind == EventKind::Click) {
            form->also = nullptr;
            form->post({InputKind::Move, form->shape});
            platform::waitFor(60);  // pumps: the move runs inside the click
            seenInside = form->log;
        }
    };
    platform::pumpMessages();
    EXPECT_EQ(seenInside, (std::vector<std::string>{"MouseMove:Label1", "MouseUp:Frame1", "Click:Frame1",
                                                    "MouseMove:Shape1"}));
    EXPECT_EQ(Form::deliverPosted(), 0);
}

// A fake clock's pump can deliver the posted input, so a wait in a test takes no time.
TEST(FormModel, FakeClockPumpDelivers) {
    auto form = vb::makeRef<RecordingForm>();
    platform::FakeWaitClock fake;
    fake.onPump([](uint64_t) { Form::deliverPosted(); });
    platform::ScopedWaitClock use(fake);
    form->post({InputKind::Move});
    platform::waitClock().pumpMessages();
    EXPECT_EQ(form->log, (std::vector<std::string>{"MouseMove:form"}));
}

class RecordingView : public FormView {
public:
    void changed(Control* c, Change what, int32_t row) override {
        notices.push_back((c ? vb::toUtf8(c->name()) : std::string("form")) + ":" + std::to_string(int(what)) +
                          (row >= 0 ? "@" + std::to_string(row) : std::string()));
    }
    bool shown() override { return activates; }
    std::vector<std::string> notices;
    bool activates = false;
};

// A view hears of every change once, after it happened, and of nothing that did not change.
TEST(FormModel, ChangeNotices) {
    auto form = vb::makeRef<RecordingForm>();
    RecordingView view;
    form->setView(&view);
    Control& boxes = *form->boxes;
    form->label->setCaption(u"甲");
    form->label->setCaption(u"甲");
    form->label->setBackColor(rgb(1, 2, 3));
    form->label->move(0, 0, 10, 10);
    boxes.setListIndex(1);
    boxes.addItem(u"首", 0);      // the current row moves with its text
    boxes.setSelected(2, true);
    boxes.setSelected(2, true);
    boxes.setList(0, u"首");
    boxes.removeItem(3);
    boxes.clear();
    form->setSize(2400, 900);
    const int caption = int(Change::Caption), colors = int(Change::Colors), geometry = int(Change::Geometry);
    const int ins = int(Change::RowInserted), idx = int(Change::ListIndex), check = int(Change::Check);
    const int rem = int(Change::RowRemoved), cleared = int(Change::RowsCleared);
    auto n = [](const char* who, int what, int row = -1) {
        return std::string(who) + ":" + std::to_string(what) + (row >= 0 ? "@" + std::to_string(row) : "");
    };
    EXPECT_EQ(view.notices, (std::vector<std::string>{
                                n("Label1", caption), n("Label1", colors), n("Label1", geometry), n("List2", idx),
                                n("List2", ins, 0), n("List2", idx), n("List2", check, 2), n("List2", rem, 3),
                                n("List2", cleared), n("form", geometry)}));

    // With a view, Activate waits for the view.
    view.activates = true;
    form->show();
    EXPECT_EQ(form->log.back(), "Load:form");
    form->activate();
    form->activate();
    EXPECT_EQ(form->log.back(), "Activate:form");
    EXPECT_EQ(std::count(form->log.begin(), form->log.end(), "Activate:form"), 1);
    form->setView(nullptr);
}

// A list whose rows are still on their way completes them at the first access through the
// model, late-bound or not, exactly once, and a failing fill is not retried.
TEST(FormModel, PendingFillCompletesAtFirstAccess) {
    auto form = vb::makeRef<RecordingForm>();
    Control& boxes = *form->boxes;
    int fills = 0;
    boxes.setPendingFill([&] {
        ++fills;
        boxes.clear();
        boxes.addItem(u"新");
    });
    EXPECT_TRUE(boxes.fillPending());
    EXPECT_EQ(call(boxes, u"ListCount", CallKind::Get).lng(), 1);
    EXPECT_EQ(boxes.list(0), u"新");
    EXPECT_EQ(fills, 1);

    boxes.setPendingFill([&] { ++fills; vb::raise(vb::err::InvalidProcedureCall); });
    EXPECT_EQ(errorOf([&] { boxes.listIndex(); }), 5);
    EXPECT_EQ(boxes.listCount(), 1);
    EXPECT_EQ(fills, 2);
}

// The client area is the outer size less the frame; a fold can make it as small as the
// frame but no smaller.
TEST(FormModel, OuterAndClientSize) {
    auto form = vb::makeRef<RecordingForm>();
    form->setClientSize(14055, 10200);
    EXPECT_EQ(call(*form, u"Width", CallKind::Get).lng(), 14145);
    EXPECT_EQ(call(*form, u"Height", CallKind::Get).lng(), 10395);
    call(*form, u"Height", CallKind::Let, {Variant(100)});
    EXPECT_EQ(form->height(), 195);
    EXPECT_EQ(call(*form, u"ScaleHeight", CallKind::Get).lng(), 0);
    EXPECT_EQ(errorOf([&] { call(*form, u"ScaleWidth", CallKind::Let, {Variant(1)}); }), 383);
}

}  // namespace
}  // namespace qm::window
