// The workbook check: the newest copy on disk or the open one, and what the store holds
// fetched when no copy is there.
#include <gtest/gtest.h>

#include <algorithm>

#include "assistant/common/testing/workbook_host.h"
#include "assistant/common/workbook_helpers.h"
#include "assistant/setup/my_class_setup.h"
#include "assistant/setup/testing/download_world.h"
#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"
#include "platform/files.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using testing::FakeHost;
using testing::texts;

class WorkbookHelpers : public testing::WorkbookHost {};

TEST_F(WorkbookHelpers, TheCheckFindsTheNewestCopyOrTheOpenOne) {
    // Open already: no disk.
    host->addWorkbook(u"Aldemor基础数据表.xlsm", u"C:\\.zolv");
    vb::String path, name;
    EXPECT_TRUE(myClassSetup().get工作簿名校验模块(path, name, 2, 2, 1, 1));
    host->workbooks()->books.pop_back();

    // The newest dated copy in the folder named by the whole keyword "this".
    world.file(u"D:\\books\\Bremott导出软件20240101.xlsm", "x");
    world.file(u"D:\\books\\Bremott导出软件20240301.xlsm", "x");
    path = u"this";
    name = u"";
    EXPECT_TRUE(myClassSetup().get工作簿名校验模块(path, name, 2, 2, 1, 4));
    EXPECT_EQ(texts(myClassWorkbooks().get当前打开工作簿名(11, u"Bremott")),
              std::vector<vb::String>{u"Bremott导出软件20240301.xlsm"});

    // No copy anywhere of a preset the store does not hold: false.
    path = u"";
    name = u"";
    EXPECT_FALSE(myClassSetup().get工作簿名校验模块(path, name, 2, 2, 1, 5));

    // "zolv" inside a path is a name, not the keyword.
    world.file(u"C:\\.zolv\\x\\zolv-book.xlsx", "x");
    path = u"C:\\.zolv\\x";
    name = u"zolv-book";
    EXPECT_TRUE(myClassSetup().get工作簿名校验模块(path, name, 2, 2, 1, 0));
    EXPECT_EQ(path, u"C:\\.zolv\\x\\");
}

// A workbook on no disk is brought from the store only for the presets the store holds, and
// what arrived is what gets opened.
class WorkbookFetch : public testing::DownloadWorld {
protected:
    void SetUp() override {
        DownloadWorld::SetUp();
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
        fixture.clearRequests(bucketHost);
        vb::String path = r.preset == 0 ? u"C:\\.zolv\\" : u"";
        vb::String name = r.preset == 0 ? u"Bremott导出软件" : u"";
        EXPECT_EQ(myClassSetup().get工作簿名校验模块(path, name, 2, 2, 1, r.preset), r.answer);
        std::vector<vb::String> got = fetched();
        got.erase(std::unique(got.begin(), got.end()), got.end());
        EXPECT_EQ(got, r.fetched ? std::vector<vb::String>{r.fetched} : std::vector<vb::String>{});
        if (r.fetched) {
            EXPECT_TRUE(platform::fileExists(vb::String(u"C:\\.zolv\\") + r.fetched));
            EXPECT_TRUE(vb::CBool(myClassWorkbooks().get当前打开工作簿名(2, r.fetched, 1))) << "the copy that arrived is open";
        }
    }
}

}  // namespace
}  // namespace qm
