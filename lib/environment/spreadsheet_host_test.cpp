// Choosing the spreadsheet host, on fake hosts registered in the seam: the same on every
// system, since a registration hides whatever the machine has.
#include <gtest/gtest.h>

#include <algorithm>

#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"
#include "platform/dialogs.h"
#include "platform/processes.h"
#include "runtime/text.h"

namespace {

using qm::testing::FakeHost;
using qm::testing::FakeHostRef;
using vb::Variant;

// Each test starts and ends with the shared globals cleared, so no test sees another's host.
// Dialogs are scripted, so a message box is recorded for shownDialogs instead of being shown.
class HostSelection : public ::testing::Test {
protected:
    void SetUp() override {
        qm::xlApp = qm::xlBook = qm::xlBookS = Variant();
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
    }
    void TearDown() override {
        qm::xlApp = qm::xlBook = qm::xlBookS = Variant();
        platform::resetDialogs();
    }
    // The static_cast assumes any object in xlApp is a FakeHost, which holds while only fakes are
    // registered.
    static FakeHost* current() {
        return qm::xlApp.isObject() ? static_cast<FakeHost*>(qm::xlApp.objectPtr()) : nullptr;
    }
    // Recorded calls with "=" are property writes such as "Visible=True"; reads such as "Caption"
    // are left out.
    static std::vector<vb::String> writes(const FakeHost& h) {
        std::vector<vb::String> out;
        for (const auto& c : h.calls)
            if (c.find(u'=') != vb::String::npos) out.push_back(c);
        return out;
    }

    // The one shared environment whose methods are under test.
    qm::MyClassEnvironment& env = qm::myClassEnvironment();
    qm::testing::HostRegistration hosts;
};

TEST_F(HostSelection, ResetAndNoHostLeaveXlAppEmpty) {
    EXPECT_EQ(env.get_xls(3), u"");
    EXPECT_TRUE(qm::xlApp.isEmpty());
    EXPECT_EQ(env.get_xls(0, true), u"");
    EXPECT_TRUE(qm::xlApp.isEmpty());
    // With no host at all, the kind cannot be judged.
    EXPECT_EQ(env.get_EXCEL_or_WPS(1), Variant(u"无法判断"));
    const Variant three = env.get_EXCEL_or_WPS(4);
    ASSERT_TRUE(three.isArray());
    EXPECT_EQ(three.array().ubound(), 2);
    for (int i = 0; i <= 2; ++i) EXPECT_TRUE(three.array().get(i).isEmpty());
    EXPECT_EQ(env.get_EXCEL_or_WPS(3), Variant(u""));
    // No host is running and none can be created, so every write is swallowed.
    env.set_刷新方式_计算选项(1);  // nothing to change, nothing raised

    // A host chosen earlier is dropped by mode 3 only.
    FakeHostRef excel = FakeHost::excel();
    qm::xlApp = Variant(excel);
    // Mode 7 is no selection mode: get_xls only classifies the host it was given.
    EXPECT_EQ(env.get_xls(7), u"EXCEL");
    EXPECT_EQ(env.get_xls(3), u"");
    EXPECT_TRUE(qm::xlApp.isEmpty());
}

// Each row sets up its own hosts. excelBooks -1 means Excel is not registered as running, and the
// two created columns count CreateObject calls per class.
TEST_F(HostSelection, ChoiceMatrix) {
    struct Row {
        int excelBooks;  // -1: not running
        int wpsBooks;
        bool excelCreatable, wpsCreatable;
        const char16_t* kind;
        int excelCreated, wpsCreated;
    };
    const Row rows[] = {
        {-1, -1, true, true, u"EXCEL", 1, 0},    // none runs: a new Excel
        {-1, -1, false, true, u"WPS", 0, 1},     // Excel cannot be created: a new WPS
        {-1, -1, false, false, u"", 0, 0},       // nothing at all
        {0, 1, true, true, u"WPS", 0, 0},        // WPS holds the workbooks
        {2, 1, true, true, u"EXCEL", 0, 0},      // both hold workbooks: Excel wins
        {0, 0, true, true, u"EXCEL", 0, 0},      // neither does: Excel wins
        {-1, 0, true, true, u"WPS", 0, 0},       // only WPS runs
        {1, -1, true, true, u"EXCEL", 0, 0},     // only Excel runs
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.excelBooks << " " << r.wpsBooks << " "
                                          << r.excelCreatable << r.wpsCreatable);
        // A registration per row keeps one row's hosts from reaching the next.
        qm::testing::HostRegistration reg;
        qm::xlApp = Variant();
        FakeHostRef excel = FakeHost::excel(), wps = FakeHost::wps();
        // Names run e0.xlsx, e1.xlsx and so on, one per book.
        for (int i = 0; i < r.excelBooks; ++i) excel->addWorkbook(u"e" + vb::ChrW(u'0' + i) + u".xlsx");
        for (int i = 0; i < r.wpsBooks; ++i) wps->addWorkbook(u"w" + vb::ChrW(u'0' + i) + u".xlsx");
        if (r.excelBooks >= 0) reg.running(u"Excel.Application", excel);
        if (r.wpsBooks >= 0) reg.running(u"ket.Application", wps);
        // An empty FakeHostRef makes the class fail to create.
        reg.creatable(u"Excel.Application", r.excelCreatable ? FakeHost::excel() : FakeHostRef());
        reg.creatable(u"ket.Application", r.wpsCreatable ? FakeHost::wps() : FakeHostRef());

        EXPECT_EQ(env.get_xls(0, false), r.kind);
        // Creation happens only when neither host runs, so every row with a running host expects
        // 0.
        EXPECT_EQ(reg.created(u"Excel.Application"), r.excelCreated);
        EXPECT_EQ(reg.created(u"ket.Application"), r.wpsCreated);
        // Identity is checked only for a running host; a created one is a different FakeHost.
        if (r.excelBooks >= 0 && vb::String(r.kind) == u"EXCEL") {
            EXPECT_EQ(current(), excel.get());
        }
        if (r.wpsBooks >= 0 && vb::String(r.kind) == u"WPS") {
            EXPECT_EQ(current(), wps.get());
        }
        // Mode 0 leaves the host's visibility as it was.
        if (current()) {
            EXPECT_EQ(writes(*current()), std::vector<vb::String>{});
        }
    }
}

// Mode 9 classifies the given xlApp without choosing again, so the caption alone decides.
TEST_F(HostSelection, CaptionRules) {
    const std::pair<const char16_t*, const char16_t*> rows[] = {
        {u"报表.xlsx - Excel", u"EXCEL"},
        {u"Microsoft Excel", u"EXCEL"},
        {u"工作簿1 - WPS 表格", u"WPS"},
        {u"Microsoft Excel - 报表.xlsx", u""},  // neither ending
        {u"报表 - excel", u""},                 // compared with case
        {u"", u""},
    };
    for (auto [caption, kind] : rows) {
        FakeHostRef h = FakeHost::excel();
        h->caption = caption;
        qm::xlApp = Variant(h);
        EXPECT_EQ(env.get_xls(9), kind) << vb::toUtf8(caption);
    }
    // A failing Caption read gives "" rather than an error.
    FakeHostRef broken = FakeHost::excel();
    broken->failing.insert(u"Caption");
    qm::xlApp = Variant(broken);
    EXPECT_EQ(env.get_xls(9), u"");
}

TEST_F(HostSelection, KindAndVersionTexts) {
    const std::pair<const char16_t*, const char16_t*> versions[] = {
        {u"16.0", u"2016以上"}, {u"15.0", u"2013"}, {u"14.0", u"2010"},
        {u"12.0", u"2007"},     {u"11.0", u"11.0"},
    };
    // Each version gets its own registration with one workbook, so get_EXCEL_or_WPS's choice lands
    // on this Excel.
    for (auto [version, text] : versions) {
        qm::testing::HostRegistration reg;
        FakeHostRef excel = FakeHost::excel();
        excel->version = version;
        excel->addWorkbook(u"a.xlsx");
        reg.running(u"Excel.Application", excel);
        EXPECT_EQ(env.get_EXCEL_or_WPS(2), Variant(text));
    }

    qm::testing::HostRegistration reg;
    FakeHostRef excel = FakeHost::excel();
    // The caption holds "WPS", but only inside the active workbook's name.
    excel->caption = u"WPS数据.xlsx - Excel";
    excel->activeWorkbook = Variant(excel->addWorkbook(u"WPS数据.xlsx"));
    excel->thisWorkbook = Variant(excel->addWorkbook(u"工具.xlsm"));
    reg.running(u"Excel.Application", excel);
    // The workbook's name is taken out of the caption before the search.
    EXPECT_EQ(env.get_EXCEL_or_WPS(1), Variant(u"EXCEL"));
    // ThisWorkbook, not the active workbook, names the result of modes 3 and 4.
    EXPECT_EQ(env.get_EXCEL_or_WPS(3), Variant(u"工具.xlsm"));
    EXPECT_EQ(env.get_EXCEL_or_WPS(4),
              Variant(vb::Array::vector({Variant(u"EXCEL"), Variant(u"2016以上"), Variant(u"工具.xlsm")})));
    // An unknown mode still gives "".
    EXPECT_EQ(env.get_EXCEL_or_WPS(5), Variant(u""));

    qm::testing::HostRegistration regWps;
    FakeHostRef wps = FakeHost::wps();
    wps->path = u"D:\\WPS 12345\\11.1.0.67890\\office6";
    wps->addWorkbook(u"b.xlsx");
    regWps.running(u"ket.Application", wps);
    qm::xlApp = Variant();
    EXPECT_EQ(env.get_EXCEL_or_WPS(1), Variant(u"WPS"));
    // "12345" comes from "WPS 12345" and "67890" from the version folder; "11", "1" and "0" are
    // too short for five digits.
    EXPECT_EQ(env.get_EXCEL_or_WPS(2), Variant(u"12345,67890"));
}

// The write order is part of the behaviour: mode 1 turns off screen updating first, and mode 2
// restores calculation first.
TEST_F(HostSelection, QuietModeWritesInOrder) {
    FakeHostRef excel = FakeHost::excel();
    excel->addWorkbook(u"a.xlsx");
    hosts.running(u"Excel.Application", excel);

    env.set_刷新方式_计算选项(1);
    EXPECT_EQ(writes(*excel), (std::vector<vb::String>{u"ScreenUpdating=False", u"Calculation=-4135",
                                                      u"DisplayAlerts=False"}));
    excel->calls.clear();
    env.set_刷新方式_计算选项(2);
    EXPECT_EQ(writes(*excel), (std::vector<vb::String>{u"Calculation=-4105", u"DisplayAlerts=True",
                                                      u"ScreenUpdating=True"}));
    excel->calls.clear();
    env.set_刷新方式_计算选项(3);
    EXPECT_TRUE(writes(*excel).empty());

    // A member that fails does not stop the others.
    excel->failing.insert(u"Calculation");
    env.set_刷新方式_计算选项(1);
    EXPECT_EQ(writes(*excel), (std::vector<vb::String>{u"ScreenUpdating=False", u"Calculation=-4135",
                                                      u"DisplayAlerts=False"}));
    EXPECT_EQ(excel->displayAlerts, Variant(false));
}

TEST_F(HostSelection, ExcelAndWpsAppByCaption) {
    FakeHostRef excel = FakeHost::excel(), wps = FakeHost::wps();
    hosts.running(u"ket.Application", wps);
    hosts.creatable(u"Excel.Application", excel);

    // Already Excel: only Visible is set.
    qm::xlApp = Variant(excel);
    env.get_excelApp(true);
    // The caption already contains "Excel": one read, one write, and no creation.
    EXPECT_EQ(excel->calls, (std::vector<vb::String>{u"Caption", u"Visible=True"}));
    EXPECT_EQ(hosts.created(u"Excel.Application"), 0);

    // From Excel to the running WPS, and back to a new Excel (none runs).
    env.get_wpsApp(false);
    EXPECT_EQ(current(), wps.get());
    EXPECT_EQ(wps->visible, Variant(false));
    // No Excel runs, so the registered creatable Excel is made once and then shown.
    EXPECT_EQ(env.get_xls(1, true), u"EXCEL");
    EXPECT_EQ(hosts.created(u"Excel.Application"), 1);
    EXPECT_EQ(excel->visible, Variant(true));
}

TEST_F(HostSelection, IsVba) {
    const Variant path = env.is_Vba(2);
    EXPECT_EQ(path, Variant(platform::currentExecutablePath()));
    // Not inside a spreadsheet host, not in the development environment.
    EXPECT_EQ(env.is_Vba(1), Variant(u""));
}

TEST_F(HostSelection, WorkbooksOfExcelOnly) {
    // Only WPS runs and Excel cannot be created: the message, and nothing set.
    FakeHostRef wps = FakeHost::wps();
    hosts.running(u"ket.Application", wps);
    // Only WPS runs and no Excel can be created, so the method stops before any workbook work.
    env.xl_getWorkbooks(u"C:\\data\\a.xlsx", true);
    auto shown = platform::shownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].prompt, u"未能获取Excel对象！");
    EXPECT_EQ(shown[0].buttons, platform::vbOKOnly);
    // The early return leaves xlBookS untouched.
    EXPECT_TRUE(qm::xlBookS.isEmpty());

    FakeHostRef excel = FakeHost::excel();
    excel->addWorkbook(u"已开.xlsx");
    hosts.running(u"Excel.Application", excel);
    // The dialog record is cleared, so the last check sees only the calls below.
    platform::resetDialogs();
    platform::setScriptedDialogs(true);

    // No path: Visible untouched, nothing opened.
    env.xl_getWorkbooks(u"", true);
    EXPECT_EQ(current(), excel.get());
    // With an empty path, Visible is not written.
    EXPECT_TRUE(writes(*excel).empty());
    EXPECT_TRUE(qm::xlBook.isEmpty());
    // Even without a path, the Workbooks collection is read.
    EXPECT_EQ(vb::TypeName(qm::xlBookS), u"Workbooks");

    env.xl_getWorkbooks(u"C:\\data\\新.xlsx", false);
    // Visible=False is the only write; Open shows up among the calls as a method.
    EXPECT_EQ(writes(*excel), std::vector<vb::String>{u"Visible=False"});
    EXPECT_NE(std::find(excel->calls.begin(), excel->calls.end(), u"Workbooks.Open(C:\\data\\新.xlsx)"),
              excel->calls.end());
    EXPECT_EQ(vb::callByName(qm::xlBook, u"Name", vb::CallKind::Get, {}), Variant(u"新.xlsx"));
    // Count 2: the workbook already open plus the new one.
    EXPECT_EQ(vb::callByName(qm::xlBookS, u"Count", vb::CallKind::Get, {}), Variant(int32_t(2)));
    EXPECT_TRUE(platform::shownDialogs().empty());
}

}  // namespace
