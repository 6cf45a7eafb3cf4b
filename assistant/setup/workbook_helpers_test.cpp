/*
 * Drives MyClassCheck's helpers against a fake Excel host, a world of fake files and folders, a
 * launcher that records requests and a wait clock that only counts pauses. The WorkbookHelpers
 * fixture registers the host with one startup workbook in D:\books. The WorkbookFetch fixture adds
 * a store that the update routine downloads from. Each group of cases runs in a loop with
 * SCOPED_TRACE, so a failure names its case.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "assistant/check/my_class_check.h"
#include "assistant/setup/testing/download_world.h"
#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"
#include "lib/environment/testing/path_world.h"
#include "platform/clock.h"
#include "platform/com.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using testing::FakeHost;
using testing::FakeWorkbook;

// Flattens an array Variant from lbound to ubound into strings. A non-array gives an empty vector,
// so a mode that answers Empty compares equal to no names.
std::vector<vb::String> texts(const vb::Variant& v) {
    std::vector<vb::String> out;
    if (v.isArray())
        for (int32_t i = v.array().lbound(); i <= v.array().ubound(); ++i) out.push_back(vb::CStr(v.array().get(i)));
    return out;
}

// Each Scoped member is declared after the fake it takes, because members are built in declaration
// order and it needs that fake already constructed.
class WorkbookHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.ready());
        // Clears any object an earlier test left in xlApp.
        xlApp = vb::Variant();
        hosts.running(u"Excel.Application", host);
        world.folder(u"D:\\books");
        auto self = host->addWorkbook(u"启动.xlsm", u"D:\\books");
        host->thisWorkbook = vb::Variant(vb::ObjectRef(self));
        // The startup workbook is both ThisWorkbook and ActiveWorkbook, so hostWorkbookFolder
        // answers D:\books whether active is true or false.
        host->activeWorkbook = vb::Variant(vb::ObjectRef(self));
    }
    void TearDown() override { xlApp = vb::Variant(); }
    testing::PathWorld world;
    testing::HostRegistration hosts;
    testing::FakeHostRef host = FakeHost::excel();
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher launcherScope{launcher};
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock clockScope{clock};
};

TEST_F(WorkbookHelpers, HelperProgramsStartFromTheFolderOrBesideTheWorkbookAndWait) {
    world.file(u"C:\\.zolv\\Gosmark.exe", "x");
    world.file(u"D:\\books\\Ornivel.exe", "x");
    struct Case {
        int16_t code;
        vb::String path;
        bool answer;
        vb::String started;  // empty: nothing
    };
    // Trace: code 2 gets its backslash added and finds C:\.zolv\Gosmark.exe. For code 5 there is
    // no Ornivel.exe in C:\.zolv, so the workbook folder plus "\" plus the name is tried. Code 1
    // exists nowhere. Code 7 is outside 1 to 5 and is rejected before any lookup.
    const Case cases[] = {
        {2, u"C:\\.zolv", true, u"C:\\.zolv\\Gosmark.exe"},
        {5, u"C:\\.zolv\\", true, u"D:\\books\\Ornivel.exe"},
        {1, u"C:\\.zolv", false, u""},
        {7, u"C:\\.zolv\\Gosmark.exe", false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        launcher.requests.clear();
        vb::String path = c.path;
        EXPECT_EQ(myClassCheck().open_python程序(c.code, path), c.answer);
        if (c.started.empty()) {
            EXPECT_TRUE(launcher.requests.empty());
        } else {
            ASSERT_EQ(launcher.requests.size(), 1u);
            EXPECT_EQ(launcher.requests[0].program, c.started);
            EXPECT_TRUE(launcher.requests[0].arguments.empty());
            EXPECT_TRUE(launcher.requests[0].wait);
        }
    }
    // path is passed by reference and gets its backslash before the code is even checked.
    vb::String path = u"C:\\.zolv";
    myClassCheck().open_python程序(2, path);
    EXPECT_EQ(path, u"C:\\.zolv\\") << "the caller's folder gets its backslash";
}

TEST_F(WorkbookHelpers, OpenWorkbooksAreListedFilteredAndTested) {
    host->addWorkbook(u"Aldemor基础数据表.xlsm", u"C:\\.zolv");
    host->addWorkbook(u"报关单.xlsx");
    EXPECT_EQ(texts(myClassCheck().get当前打开工作簿名(1)),
              (std::vector<vb::String>{u"启动.xlsm", u"Aldemor基础数据表.xlsm", u"报关单.xlsx"}));
    // Matching type 2 drops all three names. The list was not empty before the exclusion, so mode
    // 1 answers one empty text rather than an empty list.
    EXPECT_EQ(texts(myClassCheck().get当前打开工作簿名(1, u"", 2, u".xls")), std::vector<vb::String>{u""})
        << "every name contains the exclusion";
    EXPECT_EQ(texts(myClassCheck().get当前打开工作簿名(11, u"基础数据表")),
              std::vector<vb::String>{u"Aldemor基础数据表.xlsm"});
    // Mode 11 with no match also answers one empty text, which firstText reads as "not open".
    EXPECT_EQ(texts(myClassCheck().get当前打开工作簿名(11, u"none")), std::vector<vb::String>{u""});
    // With No 1, a differently cased full name is expected to match, while the bare prefix "报关" is
    // not.
    EXPECT_TRUE(vb::CBool(myClassCheck().get当前打开工作簿名(2, u"报关单.XLSX", 1)));
    EXPECT_FALSE(vb::CBool(myClassCheck().get当前打开工作簿名(2, u"报关", 1)));
    host->workbooks()->books.clear();
    EXPECT_FALSE(vb::CBool(myClassCheck().get当前打开工作簿名(2, u"报关", 2)));
}

// With no name to list, mode 1 answers an empty list (UBound -1), not a list of one empty
// text, whether the host has no workbook open or there is no host.
TEST_F(WorkbookHelpers, NoOpenWorkbookListsNothing) {
    auto emptyList = [](const vb::Variant& v) {
        return v.isArray() && v.array().lbound() == 0 && v.array().ubound() == -1;
    };
    host->workbooks()->books.clear();
    // With no workbook open, noneOpen is true, so even an exclusion leaves the list empty instead
    // of one empty text.
    for (const char16_t* exclusion : {u"", u".xls"}) {
        SCOPED_TRACE(vb::toUtf8(exclusion));
        EXPECT_TRUE(emptyList(myClassCheck().get当前打开工作簿名(1, u"", 2, exclusion)));
    }
    // A registration that offers no host makes the listing inside vb::resume fail. That failure is
    // swallowed, so names stays empty.
    xlApp = vb::Variant();
    testing::HostRegistration noHost;  // neither running nor creatable
    EXPECT_TRUE(emptyList(myClassCheck().get当前打开工作簿名(1)));
    EXPECT_TRUE(xlApp.isEmpty() || xlApp.isNothing());
}

TEST_F(WorkbookHelpers, WaitsOpenOnceAndLeaveTheHostInNormalMode) {
    // A missing file: false at once, the host's mode untouched.
    vb::String path = u"D:\\books\\none.xlsx", wb;
    // An empty wb makes path the full file name. Because that file is missing, the method returns
    // before it switches the host's mode or pauses.
    EXPECT_FALSE(myClassCheck().wait_工作簿打开完成(path, wb, 8, 1));
    EXPECT_EQ(host->screenUpdating, vb::Variant(true));
    EXPECT_EQ(clock.elapsedMs(), 0u);

    // Already open: no second Open.
    path = u"D:\\books";
    wb = u"启动.xlsm";
    // The first probe already succeeds, so the loop breaks before any Open and without pausing.
    EXPECT_TRUE(myClassCheck().wait_工作簿打开完成(path, wb, 8, 1));
    for (const auto& call : host->calls) EXPECT_EQ(call.find(u"Workbooks.Open"), vb::String::npos);
    EXPECT_EQ(host->screenUpdating, vb::Variant(true));

    // A workbook that never becomes ready: false after the time, normal mode again.
    auto loading = host->addWorkbook(u"slow.xlsx", u"D:\\books");
    // slow.xlsx is listed but never ready, so Open is issued and every probe fails. The deadline
    // lies 3/86400 days ahead, so the loop pauses 20 ms at a time until it passes, then adds the
    // closing 300 ms. The total falls between 3000 and 6000 ms.
    loading->ready = false;
    path = u"D:\\books\\";
    wb = u"slow.xlsx";
    EXPECT_FALSE(myClassCheck().wait_工作簿打开完成(path, wb, 3, 1));
    EXPECT_GE(clock.elapsedMs(), 3000u);
    EXPECT_LT(clock.elapsedMs(), 6000u);
    EXPECT_EQ(host->screenUpdating, vb::Variant(true));

    // The background open binds the file by name; the object it binds adds the workbook.
    world.file(u"D:\\books\\bg.xlsx", "x");
    // No 2 binds the file through objectByFileName instead of calling Workbooks.Open. Registering
    // the object here is what adds bg.xlsx to the host.
    platform::registerFileObject(u"D:\\books\\bg.xlsx", vb::ObjectRef(host->addWorkbook(u"bg.xlsx", u"D:\\books")));
    path = u"D:\\books\\bg.xlsx";
    wb.clear();
    EXPECT_TRUE(myClassCheck().wait_工作簿打开完成(path, wb, 8, 2));
    // wb is taken from the text after the last backslash of path.
    EXPECT_EQ(wb, u"bg.xlsx");
    platform::unregisterFileObject(u"D:\\books\\bg.xlsx");
}

TEST_F(WorkbookHelpers, TheCheckFindsTheNewestCopyOrTheOpenOne) {
    // Open already: no disk.
    host->addWorkbook(u"Aldemor基础数据表.xlsm", u"C:\\.zolv");
    vb::String path, name;
    // Preset 1 sets path and name itself, and mode 11 finds the open copy, so the disk is never
    // searched.
    EXPECT_TRUE(myClassCheck().get工作簿名校验模块(path, name, 2, 2, 1, 1));
    host->workbooks()->books.pop_back();

    // The newest dated copy in the folder named by the whole keyword "this".
    world.file(u"D:\\books\\Bremott导出软件20240101.xlsm", "x");
    world.file(u"D:\\books\\Bremott导出软件20240301.xlsm", "x");
    path = u"this";
    name = u"";
    // "this" becomes D:\books, where the date-number search picks 20240301 over 20240101.
    EXPECT_TRUE(myClassCheck().get工作簿名校验模块(path, name, 2, 2, 1, 4));
    EXPECT_EQ(texts(myClassCheck().get当前打开工作簿名(11, u"Bremott")),
              std::vector<vb::String>{u"Bremott导出软件20240301.xlsm"});

    // No copy anywhere of a preset the store does not hold: false.
    path = u"";
    name = u"";
    // Preset 5 finds no copy in either folder and is not fetchable, so it answers false without
    // the update routine.
    EXPECT_FALSE(myClassCheck().get工作簿名校验模块(path, name, 2, 2, 1, 5));

    // "zolv" inside a path is a name, not the keyword.
    world.file(u"C:\\.zolv\\x\\zolv-book.xlsx", "x");
    path = u"C:\\.zolv\\x";
    name = u"zolv-book";
    // "C:\.zolv\x" is not a whole keyword, so it stays as given and only gains its trailing
    // backslash.
    EXPECT_TRUE(myClassCheck().get工作簿名校验模块(path, name, 2, 2, 1, 0));
    EXPECT_EQ(path, u"C:\\.zolv\\x\\");
}

// A workbook on no disk is brought from the store only for the presets the store holds, and
// what arrived is what gets opened.
class WorkbookFetch : public testing::DownloadWorld {
protected:
    void SetUp() override {
        DownloadWorld::SetUp();
        // DownloadWorld may skip the test in its own SetUp. In that case no host is registered.
        if (IsSkipped()) return;
        xlApp = vb::Variant();
        hosts.running(u"Excel.Application", host);
        world.folder(u"D:\\books");
        auto self = host->addWorkbook(u"启动.xlsm", u"D:\\books");
        host->thisWorkbook = vb::Variant(vb::ObjectRef(self));
    }
    void TearDown() override {
        xlApp = vb::Variant();
        // What the code fetched into C:\.zolv (under Wine the prefix's own) goes with the test.
        for (const char16_t* key : objects) testing::PathWorld::remove(vb::String(u"C:\\.zolv\\") + key);
        DownloadWorld::TearDown();
    }
    static constexpr const char16_t* objects[] = {
        u"Aldemor基础数据表20250301.xlsm",
        u"单一窗口平台货物申报商品数据导入新模板（2007版）.xlsx",
        u"单一窗口平台转关单数据导入模板（2007版）.xlsx",
        u"单一窗口平台核注清单导入模板.xlsx",
        u"Bremott导出软件20250301.xlsm",
    };
    testing::HostRegistration hosts;
    testing::FakeHostRef host = FakeHost::excel();
};

TEST_F(WorkbookFetch, OnlyTheStorePresetsAreFetchedAndWhatArrivedIsOpened) {
    for (const char16_t* key : objects) put(key, "book");
    const struct {
        int16_t preset;
        const char16_t* fetched;  // nullptr: nothing
        bool answer;
    } rows[] = {
        {1, objects[0], true}, {2, objects[1], true}, {3, objects[2], true},
        {10, objects[3], true}, {4, nullptr, false},  {0, nullptr, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.preset);
        // Clearing the requests for each row makes fetched() list only that row's downloads.
        // unique then folds repeated requests for one object into one entry.
        fixture.clearRequests(bucketHost);
        vb::String path = r.preset == 0 ? u"C:\\.zolv\\" : u"";
        vb::String name = r.preset == 0 ? u"Bremott导出软件" : u"";
        EXPECT_EQ(myClassCheck().get工作簿名校验模块(path, name, 2, 2, 1, r.preset), r.answer);
        std::vector<vb::String> got = fetched();
        got.erase(std::unique(got.begin(), got.end()), got.end());
        EXPECT_EQ(got, r.fetched ? std::vector<vb::String>{r.fetched} : std::vector<vb::String>{});
        if (r.fetched) {
            EXPECT_TRUE(platform::fileExists(vb::String(u"C:\\.zolv\\") + r.fetched));
            EXPECT_TRUE(vb::CBool(myClassCheck().get当前打开工作簿名(2, r.fetched, 1))) << "the copy that arrived is open";
        }
    }
}

}  // namespace
}  // namespace qm
