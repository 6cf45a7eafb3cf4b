/*
 * Checks MyClassWorkbooks on the WorkbookHost fixture: `world` holds files, `launcher` records
 * program starts, `host` stands in for the spreadsheet application and `clock` counts the waited
 * time. Each test traces one member through its cases. The waiting test runs its cases in order on
 * one host, so a workbook added by one case stays open for the next.
 */
#include <gtest/gtest.h>

#include "assistant/common/testing/workbook_host.h"
#include "assistant/common/workbook_helpers.h"
#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"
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
using testing::texts;

class WorkbookHelpers : public testing::WorkbookHost {};

TEST_F(WorkbookHelpers, HelperProgramsStartFromTheFolderOrBesideTheWorkbookAndWait) {
    // Ornivel.exe lies only in D:\books, so code 5 can pass only through the fallback to the
    // host's ThisWorkbook folder.
    world.file(u"C:\\.zolv\\Gosmark.exe", "x");
    world.file(u"D:\\books\\Ornivel.exe", "x");
    struct Case {
        int16_t code;
        vb::String path;
        bool answer;
        vb::String started;  // empty: nothing
    };
    // Code 7 fails before any lookup, even though its path names a file; code 1's Wendlow.exe
    // exists in neither place.
    const Case cases[] = {
        {2, u"C:\\.zolv", true, u"C:\\.zolv\\Gosmark.exe"},
        {5, u"C:\\.zolv\\", true, u"D:\\books\\Ornivel.exe"},
        {1, u"C:\\.zolv", false, u""},
        {7, u"C:\\.zolv\\Gosmark.exe", false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        launcher.requests.clear();
        // Each case gets its own copy, because the call appends the backslash to the variable it
        // is given.
        vb::String path = c.path;
        EXPECT_EQ(myClassWorkbooks().open_python程序(c.code, path), c.answer);
        if (c.started.empty()) {
            EXPECT_TRUE(launcher.requests.empty());
        } else {
            ASSERT_EQ(launcher.requests.size(), 1u);
            EXPECT_EQ(launcher.requests[0].program, c.started);
            EXPECT_TRUE(launcher.requests[0].arguments.empty());
            // Each start must carry no arguments and be waited for before open_python程序 returns.
            EXPECT_TRUE(launcher.requests[0].wait);
        }
    }
    vb::String path = u"C:\\.zolv";
    myClassWorkbooks().open_python程序(2, path);
    EXPECT_EQ(path, u"C:\\.zolv\\") << "the caller's folder gets its backslash";
}

TEST_F(WorkbookHelpers, OpenWorkbooksAreListedFilteredAndTested) {
    // The host already has 启动.xlsm open, and the names come back in the host's Workbooks order.
    host->addWorkbook(u"Aldemor基础数据表.xlsm", u"C:\\.zolv");
    host->addWorkbook(u"报关单.xlsx");
    EXPECT_EQ(texts(myClassWorkbooks().get当前打开工作簿名(1)),
              (std::vector<vb::String>{u"启动.xlsm", u"Aldemor基础数据表.xlsm", u"报关单.xlsx"}));
    // All three names contain ".xls". The list was not empty before the exclusion, so one empty
    // text comes back.
    EXPECT_EQ(texts(myClassWorkbooks().get当前打开工作簿名(1, u"", 2, u".xls")), std::vector<vb::String>{u""})
        << "every name contains the exclusion";
    EXPECT_EQ(texts(myClassWorkbooks().get当前打开工作簿名(11, u"基础数据表")),
              std::vector<vb::String>{u"Aldemor基础数据表.xlsm"});
    EXPECT_EQ(texts(myClassWorkbooks().get当前打开工作簿名(11, u"none")), std::vector<vb::String>{u""});
    // MatchType 1 is expected to ignore case, yet to need the whole name.
    EXPECT_TRUE(vb::CBool(myClassWorkbooks().get当前打开工作簿名(2, u"报关单.XLSX", 1)));
    EXPECT_FALSE(vb::CBool(myClassWorkbooks().get当前打开工作簿名(2, u"报关", 1)));
    host->workbooks()->books.clear();
    EXPECT_FALSE(vb::CBool(myClassWorkbooks().get当前打开工作簿名(2, u"报关", 2)));
}

// With no name to list, mode 1 answers an empty list (UBound -1), not a list of one empty
// text, whether the host has no workbook open or there is no host.
TEST_F(WorkbookHelpers, NoOpenWorkbookListsNothing) {
    auto emptyList = [](const vb::Variant& v) {
        return v.isArray() && v.array().lbound() == 0 && v.array().ubound() == -1;
    };
    host->workbooks()->books.clear();
    // The exclusion must not change the answer, because noneOpen is taken before the exclusion is
    // applied.
    for (const char16_t* exclusion : {u"", u".xls"}) {
        SCOPED_TRACE(vb::toUtf8(exclusion));
        EXPECT_TRUE(emptyList(myClassWorkbooks().get当前打开工作簿名(1, u"", 2, exclusion)));
    }
    xlApp = vb::Variant();
    // With no host to find, nothing is listed and xlApp is left Empty or Nothing.
    testing::HostRegistration noHost;  // neither running nor creatable
    EXPECT_TRUE(emptyList(myClassWorkbooks().get当前打开工作簿名(1)));
    EXPECT_TRUE(xlApp.isEmpty() || xlApp.isNothing());
}

TEST_F(WorkbookHelpers, WaitsOpenOnceAndLeaveTheHostInNormalMode) {
    // A missing file: false at once, the host's mode untouched.
    vb::String path = u"D:\\books\\none.xlsx", wb;
    // An empty wb makes path the file. That file is missing, so the call returns before it quiets
    // the host or sleeps.
    EXPECT_FALSE(myClassWorkbooks().wait_工作簿打开完成(path, wb, 8, 1));
    EXPECT_EQ(host->screenUpdating, vb::Variant(true));
    EXPECT_EQ(clock.elapsedMs(), 0u);

    // Already open: no second Open.
    path = u"D:\\books";
    wb = u"启动.xlsm";
    // "D:\books" gains its backslash. 启动.xlsm is already readable, so no Open is issued.
    EXPECT_TRUE(myClassWorkbooks().wait_工作簿打开完成(path, wb, 8, 1));
    for (const auto& call : host->calls) EXPECT_EQ(call.find(u"Workbooks.Open"), vb::String::npos);
    EXPECT_EQ(host->screenUpdating, vb::Variant(true));

    // A workbook that never becomes ready: false after the time, normal mode again.
    auto loading = host->addWorkbook(u"slow.xlsx", u"D:\\books");
    loading->ready = false;
    path = u"D:\\books\\";
    wb = u"slow.xlsx";
    // Polling every 20 ms runs past the 3-second deadline. Even with the closing 300 ms pause, the
    // elapsed time stays well under 6 seconds.
    EXPECT_FALSE(myClassWorkbooks().wait_工作簿打开完成(path, wb, 3, 1));
    EXPECT_GE(clock.elapsedMs(), 3000u);
    EXPECT_LT(clock.elapsedMs(), 6000u);
    EXPECT_EQ(host->screenUpdating, vb::Variant(true));

    // The background open binds the file by name; the object it binds adds the workbook.
    world.file(u"D:\\books\\bg.xlsx", "x");
    // No 2 binds D:\books\bg.xlsx through objectByFileName, and the registered object adds
    // bg.xlsx. wb is then taken from the last part of the path.
    platform::registerFileObject(u"D:\\books\\bg.xlsx", vb::ObjectRef(host->addWorkbook(u"bg.xlsx", u"D:\\books")));
    path = u"D:\\books\\bg.xlsx";
    wb.clear();
    EXPECT_TRUE(myClassWorkbooks().wait_工作簿打开完成(path, wb, 8, 2));
    EXPECT_EQ(wb, u"bg.xlsx");
    platform::unregisterFileObject(u"D:\\books\\bg.xlsx");
}

}  // namespace
}  // namespace qm
