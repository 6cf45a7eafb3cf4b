// The update rule against a bucket of the test's own, on a computer whose main folder is
// E:\Tavrel软件: the three rules in the three modes, several items, and the connector's
// short name.
#include <gtest/gtest.h>

#include "assistant/setup/my_post_get.h"
#include "assistant/setup/testing/download_world.h"

namespace qm {
namespace {

using testing::kMainFolder;
using testing::kProgramFolder;
using vb::String;
using vb::Variant;

// Builds on DownloadWorld's main folder, bucket, scripted dialogs and fakes.
class UpdateRule : public testing::DownloadWorld {
protected:
    // Runs the rule and answers the keys it fetched.
    std::vector<String> update(vb::StringView No, int32_t mode, bool ts = false) {
        // Clearing the log first makes fetched() list only the objects this run downloaded.
        fixture.clearRequests(bucketHost);
        // Starts as D:\x so a test can tell whether the rule wrote the item's save folder into it.
        String savePath = u"D:\\x";
        myPostGet().set_Tavrel软件更新(No, mode, savePath, ts);
        lastSavePath = savePath;
        return fetched();
    }
    static void removeLocal(std::initializer_list<const char16_t*> paths) {
        for (const char16_t* p : paths) testing::PathWorld::remove(p);
    }
    String lastSavePath;
};

TEST_F(UpdateRule, WorkbooksCompareTheDigitsInTheirNames) {
    put(u"Miravel助手20250301.xlsm", "remote");
    const String local = String(kMainFolder) + u"Miravel助手";
    const struct {
        const char16_t* localDate;  // nullptr: no local copy
        int32_t mode;
        bool fetched;
    } rows[] = {
        {u"20250101", 1, true},  {u"20250301", 1, false}, {u"20250401", 1, false}, {nullptr, 1, true},
        {u"20250401", 2, true},  {u"20250101", 3, false}, {nullptr, 3, true},      {u"20250301", 7, false},
    };
    // Item 1 uses the digits rule. A local 20250101 is below the remote 20250301, so mode 1
    // fetches; 20250401 is not below it, so it does not. Mode 2 always fetches, and mode 3 fetches
    // only with no copy. Mode 7 has no branch of its own and acts as mode 1.
    for (const auto& r : rows) {
        SCOPED_TRACE(vb::toUtf8(r.localDate ? r.localDate : u"none") + " mode " + std::to_string(r.mode));
        // Every row starts with no local copies, since one left from an earlier row would be the
        // newest local name.
        removeLocal({u"E:\\Tavrel软件\\Miravel助手20250101.xlsm", u"E:\\Tavrel软件\\Miravel助手20250301.xlsm",
                     u"E:\\Tavrel软件\\Miravel助手20250401.xlsm"});
        if (r.localDate) world.file(local + r.localDate + u".xlsm", "local");
        EXPECT_EQ(update(u"1", r.mode), r.fetched ? std::vector<String>{u"Miravel助手20250301.xlsm"} : std::vector<String>{});
        // Item 1 writes the main folder, with its trailing backslash, into savePath in every mode.
        EXPECT_EQ(lastSavePath, kMainFolder);
    }
    // A current copy is reported when asked.
    removeLocal({u"E:\\Tavrel软件\\Miravel助手20250301.xlsm"});
    world.file(local + u"20250301.xlsm", "local");
    EXPECT_TRUE(update(u"1", 1, true).empty());
    // The message names the newest local file and the save folder as written into savePath.
    EXPECT_EQ(messages(), std::vector<String>{u"1、文件“Miravel助手20250301.xlsm”已存在，不需要更新！\n2、文件路径：E:\\Tavrel软件\\"});
}

TEST_F(UpdateRule, InstallersCompareTheObjectsDateWithTheLocalCopys) {
    put(u"program/SeleniumBasic_20250301.exe", "remote");
    put(u"program/SeleniumBasic_legacy.exe", "legacy");
    const String local = String(kProgramFolder) + u"SeleniumBasic_1.exe";
    // Item 13 uses the date rule: the newest object's date, dashes removed, is compared as text
    // with the local file's yyyymmdd. With no copy the local side is "0", so even the oldest
    // remote date is greater.
    const struct {
        const char* name;
        bool localCopy;
        const char* remoteDate;
        int32_t mode;
        bool fetched;
    } rows[] = {
        {"no local copy: date 0", false, "2000-01-01T00:00:00.000Z", 1, true},
        {"the object is older", true, "2000-01-01T00:00:00.000Z", 1, false},
        {"the object is newer", true, "2099-01-01T00:00:00.000Z", 1, true},
        {"forced", true, "2000-01-01T00:00:00.000Z", 2, true},
        {"only when missing, with a copy", true, "2099-01-01T00:00:00.000Z", 3, false},
        {"only when missing, without one", false, "2000-01-01T00:00:00.000Z", 3, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        removeLocal({u"E:\\Tavrel软件\\program\\SeleniumBasic_1.exe", u"E:\\Tavrel软件\\program\\SeleniumBasic_20250301.exe",
                     u"E:\\Tavrel软件\\program\\SeleniumBasic_legacy.exe"});
        if (r.localCopy) world.file(local, "local");
        fixture.setControl(bucketHost, std::string("{\"last_modified\": {\"program/SeleniumBasic_20250301.exe\": \"") +
                                           r.remoteDate + "\", \"program/SeleniumBasic_legacy.exe\": \"" + r.remoteDate + "\"}}");
        // Every object of the item's stem comes, not only the newest.
        const std::vector<String> all{u"program/SeleniumBasic_20250301.exe", u"program/SeleniumBasic_legacy.exe"};
        // Under the date rule the item itself is downloaded, not only its newest key, which brings
        // both objects.
        EXPECT_EQ(update(u"13", r.mode), r.fetched ? all : std::vector<String>{});
        // This item's save folder has no trailing backslash.
        EXPECT_EQ(lastSavePath, u"E:\\Tavrel软件\\program");
    }
}

TEST_F(UpdateRule, TheLibraryAndTemplatesComeAlwaysOrWhenMissing) {
    put(u"Veldra.dll", "new dll");
    const struct {
        bool localCopy;
        int32_t mode;
        bool fetched;
    } rows[] = {{true, 1, true}, {true, 2, true}, {true, 3, false}, {false, 3, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode);
        removeLocal({u"C:\\.zolv\\Veldra.dll"});
        if (r.localCopy) keep(u"C:\\.zolv\\Veldra.dll", "old dll");
        EXPECT_EQ(update(u"12", r.mode), r.fetched ? std::vector<String>{u"Veldra.dll"} : std::vector<String>{});
        EXPECT_EQ(platform::readFile(u"C:\\.zolv\\Veldra.dll"), r.fetched ? "new dll" : "old dll");
        // This rule leaves the caller's folder alone.
        EXPECT_EQ(lastSavePath, u"D:\\x");
    }
}

TEST_F(UpdateRule, ARangeOfItemsIsUpdatedInTurn) {
    put(u"program/SeleniumBasic_6.exe");
    put(u"program/Visual_C++_2015_x64.exe");
    put(u"program/WPS_Setup_15374.exe");
    put(u"program/mysql-connector.msi");
    // Mode 3 over items 13 to 16 fetches each missing item in turn. Item 14's keyword is no valid
    // regular expression, so it is matched as contained text.
    EXPECT_EQ(update(u"13-16", 3), (std::vector<String>{u"program/SeleniumBasic_6.exe", u"program/Visual_C++_2015_x64.exe",
                                                          u"program/WPS_Setup_15374.exe", u"program/mysql-connector.msi"}));
    // The pipe form names the same four items, which by now all have local copies.
    EXPECT_TRUE(update(u"13|14|15|16", 3).empty());
}

TEST_F(UpdateRule, TheConnectorsInstallerGetsItsShortName) {
    const String longName = String(kProgramFolder) + u"mysql-connector-odbc-8.0.13-win32.msi";
    const String shortName = String(kProgramFolder) + u"mysql-connector.msi";
    world.file(longName, "connector");
    // The rename runs before the item list is parsed, so an empty list still triggers it.
    update(u"", 1);
    EXPECT_FALSE(platform::fileExists(longName));
    EXPECT_EQ(platform::readFile(shortName), "connector");
    // A short name already there is not replaced.
    world.file(longName, "another");
    // With the short name present, the long-named file stays where it is.
    update(u"", 1);
    EXPECT_EQ(platform::readFile(longName), "another");
    EXPECT_EQ(platform::readFile(shortName), "connector");
}

}  // namespace
}  // namespace qm
