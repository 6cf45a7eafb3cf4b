#include <gtest/gtest.h>

#include "assistant/check/my_class_check.h"
#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"
#include "lib/environment/testing/path_world.h"
#include "platform/clock.h"
#include "platform/com.h"
#include "platform/launcher.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using testing::FakeHost;
using testing::FakeWorkbook;

std::vector<vb::String> texts(const vb::Variant& v) {
    std::vector<vb::String> out;
    if (v.isArray())
        for (int32_t i = v.array().lbound(); i <= v.array().ubound(); ++i) out.push_back(vb::CStr(v.array().get(i)));
    return out;
}

class WorkbookHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.ready());
        xlApp = vb::Variant();
        hosts.running(u"Excel.Application", host);
        world.folder(u"D:\\books");
        auto self = host->addWorkbook(u"启动.xlsm", u"D:\\books");
        host->thisWorkbook = vb::Variant(vb::ObjectRef(self));
        host->activeWorkbook = vb::Variant(vb::ObjectRef(self));
    }
    void TearDown() override {
        xlApp = vb::Variant();
        myClassCheck().fetchWorkbook = nullptr;
    }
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
    vb::String path = u"C:\\.zolv";
    myClassCheck().open_python程序(2, path);
    EXPECT_EQ(path, u"C:\\.zolv\\") << "the caller's folder gets its backslash";
}

TEST_F(WorkbookHelpers, OpenWorkbooksAreListedFilteredAndTested) {
    host->addWorkbook(u"Aldemor基础数据表.xlsm", u"C:\\.zolv");
    host->addWorkbook(u"报关单.xlsx");
    EXPECT_EQ(texts(myClassCheck().get当前打开工作簿名(1)),
              (std::vector<vb::String>{u"启动.xlsm", u"Aldemor基础数据表.xlsm", u"报关单.xlsx"}));
    EXPECT_EQ(texts(myClassCheck().get当前打开工作簿名(1, u"", 2, u".xls")), std::vector<vb::String>{u""})
        << "every name contains the exclusion";
    EXPECT_EQ(texts(myClassCheck().get当前打开工作簿名(11, u"基础数据表")),
              std::vector<vb::String>{u"Aldemor基础数据表.xlsm"});
    EXPECT_EQ(texts(myClassCheck().get当前打开工作簿名(11, u"none")), std::vector<vb::String>{u""});
    EXPECT_TRUE(vb::CBool(myClassCheck().get当前打开工作簿名(2, u"报关单.XLSX", 1)));
    EXPECT_FALSE(vb::CBool(myClassCheck().get当前打开工作簿名(2, u"报关", 1)));
    host->workbooks()->books.clear();
    EXPECT_FALSE(vb::CBool(myClassCheck().get当前打开工作簿名(2, u"报关", 2)));
}

TEST_F(WorkbookHelpers, WaitsOpenOnceAndLeaveTheHostInNormalMode) {
    // A missing file: false at once, the host's mode untouched.
    vb::String path = u"D:\\books\\none.xlsx", wb;
    EXPECT_FALSE(myClassCheck().wait_工作簿打开完成(path, wb, 8, 1));
    EXPECT_EQ(host->screenUpdating, vb::Variant(true));
    EXPECT_EQ(clock.elapsedMs(), 0u);

    // Already open: no second Open.
    path = u"D:\\books";
    wb = u"启动.xlsm";
    EXPECT_TRUE(myClassCheck().wait_工作簿打开完成(path, wb, 8, 1));
    for (const auto& call : host->calls) EXPECT_EQ(call.find(u"Workbooks.Open"), vb::String::npos);
    EXPECT_EQ(host->screenUpdating, vb::Variant(true));

    // A workbook that never becomes ready: false after the time, normal mode again.
    auto loading = host->addWorkbook(u"slow.xlsx", u"D:\\books");
    loading->ready = false;
    path = u"D:\\books\\";
    wb = u"slow.xlsx";
    EXPECT_FALSE(myClassCheck().wait_工作簿打开完成(path, wb, 3, 1));
    EXPECT_GE(clock.elapsedMs(), 3000u);
    EXPECT_LT(clock.elapsedMs(), 6000u);
    EXPECT_EQ(host->screenUpdating, vb::Variant(true));

    // The background open binds the file by name; the object it binds adds the workbook.
    world.file(u"D:\\books\\bg.xlsx", "x");
    platform::registerFileObject(u"D:\\books\\bg.xlsx", vb::ObjectRef(host->addWorkbook(u"bg.xlsx", u"D:\\books")));
    path = u"D:\\books\\bg.xlsx";
    wb.clear();
    EXPECT_TRUE(myClassCheck().wait_工作簿打开完成(path, wb, 8, 2));
    EXPECT_EQ(wb, u"bg.xlsx");
    platform::unregisterFileObject(u"D:\\books\\bg.xlsx");
}

TEST_F(WorkbookHelpers, TheCheckFindsTheNewestCopyOrFetchesOnlyWhatItMay) {
    std::vector<vb::String> fetched;
    myClassCheck().fetchWorkbook = [&](vb::StringView name, vb::StringView folder) {
        fetched.push_back(vb::String(name) + u" -> " + vb::String(folder));
        world.file(vb::String(folder) + vb::String(name), "x");
    };
    // Open already: no disk, no fetch.
    host->addWorkbook(u"Aldemor基础数据表.xlsm", u"C:\\.zolv");
    vb::String path, name;
    EXPECT_TRUE(myClassCheck().get工作簿名校验模块(path, name, 2, 2, 1, 1));
    host->workbooks()->books.pop_back();

    // The newest dated copy in the folder named by the whole keyword "this".
    world.file(u"D:\\books\\Bremott导出软件20240101.xlsm", "x");
    world.file(u"D:\\books\\Bremott导出软件20240301.xlsm", "x");
    path = u"this";
    name = u"";
    EXPECT_TRUE(myClassCheck().get工作簿名校验模块(path, name, 2, 2, 1, 4));
    EXPECT_EQ(texts(myClassCheck().get当前打开工作簿名(11, u"Bremott")),
              std::vector<vb::String>{u"Bremott导出软件20240301.xlsm"});

    // No copy anywhere: preset 2 is fetched into C:\.zolv\ and opened, 5 never.
    path = u"";
    name = u"";
    EXPECT_FALSE(myClassCheck().get工作簿名校验模块(path, name, 2, 2, 1, 5));
    EXPECT_TRUE(fetched.empty());
    path = u"";
    EXPECT_TRUE(myClassCheck().get工作簿名校验模块(path, name, 2, 2, 1, 2));
    EXPECT_EQ(fetched, std::vector<vb::String>{u"单一窗口平台货物申报商品数据导入新模板（2007版）.xlsx -> C:\\.zolv\\"});

    // "zolv" inside a path is a name, not the keyword.
    world.file(u"C:\\.zolv\\x\\zolv-book.xlsx", "x");
    path = u"C:\\.zolv\\x";
    name = u"zolv-book";
    EXPECT_TRUE(myClassCheck().get工作簿名校验模块(path, name, 2, 2, 1, 0));
    EXPECT_EQ(path, u"C:\\.zolv\\x\\");
}

}  // namespace
}  // namespace qm
