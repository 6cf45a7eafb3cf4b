// The spreadsheet host members on a fake host registered under the hosts' ProgIDs.
#include <gtest/gtest.h>

#include <vector>

#include "comlib/my_dll.h"
#include "comlib/testing/dll_calls.h"
#include "lib/environment/testing/fake_host.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using testing::call;
using testing::FakeHost;
using testing::FakeHostRef;
using testing::HostRegistration;
using vb::Variant;

// Registrations under these ProgIDs act as the running or creatable hosts that get_xls finds.
constexpr char16_t kExcel[] = u"Excel.Application";
constexpr char16_t kWps[] = u"ket.Application";

// A non-object result gives nullptr, so results are compared by object identity.
const void* objectOf(const Variant& v) { return v.isObject() ? v.objectPtr() : nullptr; }

// The defaults match what get_Range passes internally: shown, and started when none runs.
Variant getXls(MyDll& o, int16_t code, bool show = true, int16_t openMode = 2) {
    return call(o, u"get_xls", {Variant(code), Variant(show), Variant(openMode)});
}

TEST(GetXls, ChoosesAmongTheRunningHostsByCode) {
    // Both ProgIDs create `fresh`, so the created counts, not the identity, tell Excel from WPS.
    const FakeHostRef excel = FakeHost::excel(), wps = FakeHost::wps(), fresh = FakeHost::excel();
    // Code 0 prefers a running Excel, then a running WPS, and starts Excel only when openMode is
    // 2. Code 1 asks only Excel, so the row where only WPS runs still creates Excel. Code 2 asks
    // only WPS, and code 3 finds nothing.
    struct Row {
        bool excelRuns, wpsRuns;
        int16_t code, openMode;
        const FakeHost* expected;  // nullptr: Nothing
        int excelCreated, wpsCreated;
    } rows[] = {
        {true, true, 0, 2, excel.get(), 0, 0},   {false, true, 0, 2, wps.get(), 0, 0},
        {true, false, 0, 2, excel.get(), 0, 0},  {false, false, 0, 2, fresh.get(), 1, 0},
        {false, false, 0, 1, nullptr, 0, 0},     {true, true, 2, 2, wps.get(), 0, 0},
        {true, false, 2, 1, nullptr, 0, 0},      {false, false, 2, 2, fresh.get(), 0, 1},
        {false, true, 1, 2, fresh.get(), 1, 0},  {true, true, 3, 2, nullptr, 0, 0},
    };
    for (const Row& r : rows) {
        // Each row gets a fresh registration and object, so no row sees a host kept in xls by an
        // earlier row.
        HostRegistration hosts;
        if (r.excelRuns) hosts.running(kExcel, excel);
        if (r.wpsRuns) hosts.running(kWps, wps);
        hosts.creatable(kExcel, fresh);
        hosts.creatable(kWps, fresh);
        auto o = MyDll::create();
        const Variant got = getXls(*o, r.code, true, r.openMode);
        const void* expected = r.expected;
        EXPECT_EQ(objectOf(got), expected) << r.code << " " << r.excelRuns << r.wpsRuns << r.openMode;
        // The chosen host is also kept in xls for later calls.
        EXPECT_EQ(objectOf(o->xls), expected);
        // A failed search gives Nothing, not Empty.
        if (!expected) {
            EXPECT_TRUE(got.isNothing());
        }
        EXPECT_EQ(hosts.created(kExcel), r.excelCreated);
        EXPECT_EQ(hosts.created(kWps), r.wpsCreated);
    }
}

TEST(GetXls, KeepsALiveHostAndReplacesOneThatStoppedAnswering) {
    const FakeHostRef first = FakeHost::excel(), second = FakeHost::excel(), made = FakeHost::excel();
    auto o = MyDll::create();
    {
        HostRegistration hosts;
        hosts.running(kExcel, first);
        // This first call attaches the running host and keeps it in xls.
        EXPECT_EQ(objectOf(getXls(*o, 0)), first.get());
    }
    {
        HostRegistration hosts;
        hosts.running(kExcel, second);
        hosts.creatable(kExcel, made);
        // Because xls still answers, findHost returns it before looking at running objects.
        EXPECT_EQ(objectOf(getXls(*o, 0)), first.get());  // alive: nothing else is asked
        EXPECT_EQ(hosts.created(kExcel), 0);

        // A failing Workbooks makes the kept host stop answering, so code 1 attaches the running
        // Excel instead.
        first->failing.insert(u"Workbooks");  // the user closed it
        EXPECT_EQ(objectOf(getXls(*o, 1)), second.get());
    }

    // Only a created host takes ShowMode; an attached one keeps its visibility.
    second->failing.insert(u"Workbooks");
    second->visible = Variant(true);
    // With xls dead and no Excel running, only creation is left to code 1 under openMode 2.
    HostRegistration none;
    none.creatable(kExcel, made);
    EXPECT_EQ(objectOf(getXls(*o, 1, false)), made.get());
    // The show flag false was passed to Visible on the created host.
    EXPECT_EQ(made->visible, Variant(false));
    EXPECT_EQ(second->visible, Variant(true));
}

// A running Excel with one workbook, set in xls_dll, where get_Range reads ranges; xls is left for
// get_Range's own host search.
class GetRange : public ::testing::Test {
protected:
    void SetUp() override {
        hosts_.running(kExcel, host_);
        auto book = host_->addWorkbook(u"报关.xlsx");
        book->sheetNames = {u"Sheet1", u"数据"};
        // The active sheet is not the first one, so empty names must pick it.
        book->activeSheet = u"数据";
        book->cells[u"数据!B2"] = Variant(u"值");
        book->cells[u"Sheet1!A1"] = Variant(12.5);
        host_->activeWorkbook = Variant(book);
        o_->xls_dll = Variant(host_);
    }
    Variant range(std::vector<Variant> args) { return call(*o_, u"get_Range指定工作薄指定地址", std::move(args)); }
    FakeHostRef host_ = FakeHost::excel();
    HostRegistration hosts_;
    MyDllRef o_ = MyDll::create();
};

TEST_F(GetRange, ReturnsTheRangeItsValueOrItsDescription) {
    Variant r = range({Variant(u"报关.xlsx"), Variant(u"Sheet1"), Variant(u"A1"), Variant(int16_t(1))});
    EXPECT_EQ(vb::TypeName(r), u"Range");
    EXPECT_EQ(range({Variant(u"报关.xlsx"), Variant(u"Sheet1"), Variant(u"A1"), Variant(int16_t(2))}), Variant(12.5));
    // get_Range runs a code-0 search first, which attaches the host registered in SetUp.
    EXPECT_EQ(objectOf(o_->xls), host_.get());  // get_xls ran first

    // Empty names: the active workbook and sheet, named in the second line; the caller's
    // variables keep their empty texts.
    std::vector<Variant> args{Variant(u""), Variant(u""), Variant(u"B2"), Variant(int16_t(3))};
    // Slots 4 and 5 are never set, so the text ends with two empty lines.
    EXPECT_EQ(call(*o_, u"get_Range指定工作薄指定地址", args),
              Variant(u"xls对象类型：Application\n工作薄及工作表名：报关.xlsx | 数据\n单元格区域类型：Range\n"
                      u"单元格区域的值：值\n\n"));
    EXPECT_EQ(args[0], Variant(u""));
    EXPECT_EQ(args[1], Variant(u""));

    // Several cells: a table from 1, and no value line.
    const Variant table = range({Variant(u"报关.xlsx"), Variant(u"数据"), Variant(u"A1:D100"), Variant(int16_t(2))});
    // A multi-cell Value is a table from 1: A1:D100 gives rows 1 to 100 and columns 1 to 4.
    ASSERT_TRUE(table.isArray());
    EXPECT_EQ(vb::LBound(table, 1), 1);
    EXPECT_EQ(vb::UBound(table, 1), 100);
    EXPECT_EQ(vb::LBound(table, 2), 1);
    EXPECT_EQ(vb::UBound(table, 2), 4);
    // The value is an array, so the fourth line stays empty.
    EXPECT_EQ(range({Variant(u"报关.xlsx"), Variant(u"数据"), Variant(u"A1:D100"), Variant(int16_t(3))}),
              Variant(u"xls对象类型：Application\n工作薄及工作表名：报关.xlsx | 数据\n单元格区域类型：Range\n\n\n"));
    // Return mode 4 falls to the default, Empty.
    EXPECT_TRUE(range({Variant(u"报关.xlsx"), Variant(u"数据"), Variant(u"A1"), Variant(int16_t(4))}).isEmpty());
}

TEST_F(GetRange, AnythingMissingLeavesTheRangeNothing) {
    const Variant missing[][3] = {{Variant(u"无.xlsx"), Variant(u"Sheet1"), Variant(u"A1")},
                                  {Variant(u"报关.xlsx"), Variant(u"无"), Variant(u"A1")},
                                  {Variant(u"报关.xlsx"), Variant(u"Sheet1"), Variant(u"not an address")}};
    for (const auto& m : missing) {
        // A failed lookup leaves range as Nothing, so Value is never read and mode 2 gives Empty.
        EXPECT_TRUE(range({m[0], m[1], m[2], Variant(int16_t(1))}).isNothing());
        EXPECT_TRUE(range({m[0], m[1], m[2], Variant(int16_t(2))}).isEmpty());
        const vb::String text = range({m[0], m[1], m[2], Variant(int16_t(3))}).str();
        // The given names are not empty, so they are echoed as given.
        EXPECT_EQ(text, u"xls对象类型：Application\n工作薄及工作表名：" + m[0].str() + u" | " + m[1].str() +
                            u"\n单元格区域类型：Nothing\n\n\n");
    }
    // With xls_dll Nothing, both name lookups fail inside valueOr, so the second line reads " | ".
    o_->xls_dll = Variant::nothing();
    EXPECT_EQ(range({Variant(u""), Variant(u""), Variant(u"A1"), Variant(int16_t(3))}),
              Variant(u"xls对象类型：Nothing\n工作薄及工作表名： | \n单元格区域类型：Nothing\n\n\n"));
}

}  // namespace
}  // namespace qm
