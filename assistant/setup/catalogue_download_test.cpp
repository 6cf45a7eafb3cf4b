// The catalogue downloads from a bucket and a web server of the test's own, on a computer
// whose main folder is E:\Tavrel软件: which objects an item finds, where they land, the open
// workbook kept, and the bundles unpacked only when this call saved them.
#include <gtest/gtest.h>

#include "assistant/setup/main_folder.h"
#include "assistant/setup/my_post_get.h"
#include "assistant/setup/testing/download_world.h"
#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"

namespace qm {
namespace {

using testing::kMainFolder;
using testing::kProgramFolder;
using testing::storedZip;
using testing::textsOf;
using vb::String;
using vb::Variant;

// Fixture over the test's own bucket and web server; every download below goes through the one
// helper, so only the item, the save switch, the target, the prefix and the listing source change.
class CatalogueDownload : public testing::DownloadWorld {
protected:
    // Defaults: No2 1 saves the objects, No5 0 leaves each item in its own default folder, and No4
    // 1 lists the bucket, while 2 reads the web server's list instead; the fixed 2 is the match
    // type passed to the listing filter.
    Variant download(const Variant& No, int16_t No2 = 1, const Variant& No5 = Variant(int16_t(0)), vb::StringView prefix = u"",
                     int16_t No4 = 1) {
        return myPostGet().get_下载Tavrel常用文件(No, No2, 2, No4, No5, u"tavrel", prefix, 2);
    }
};

TEST_F(CatalogueDownload, ItemsFindEveryMatchingObjectByTheirStems) {
    // The keys with ".." or ":" in their last segment share item 13's stem but are not plain file
    // names, so they never appear in any result.
    for (const char16_t* key :
         {u"Miravel助手20250101.xlsm", u"Miravel助手20250301.xlsm", u"Xyz20250101.xlsm", u"program/SeleniumBasic_setup.exe",
          u"program/..\\..\\SeleniumBasic_evil.exe", u"program/SeleniumBasic:x.exe", u"program/chromedriver131.exe",
          u"chrome_installer131.exe", u"chrome_installer109.exe", u"chrome_installer109（32位）.exe", u"mysql-connector.msi",
          u"Veldra.dll"})
        put(key);
    // Worked case for "Xyz20250301.xlsm": no row matches, so the name itself is the stem; the
    // listing has no such key, and since it fits the dated-workbook pattern its last 13 characters
    // are cut, leaving "Xyz", which finds only Xyz20250101.xlsm. "109" is numeric, yet "/109/"
    // holds no "/N/" marker, so no item is looked up.
    const struct {
        const char16_t* No;
        const char16_t* prefix;
        std::vector<String> names;
    } rows[] = {
        // Numbers are split at ",", names at "|".
        {u"13,16", u"", {u"SeleniumBasic_setup.exe", u"mysql-connector.msi"}},
        {u"Veldra|SeleniumBasic", u"", {u"Veldra.dll", u"SeleniumBasic_setup.exe"}},
        // Item 17's stem also finds the 109 installers: every match comes.
        {u"17", u"", {u"chrome_installer109.exe", u"chrome_installer109（32位）.exe", u"chrome_installer131.exe"}},
        {u"18", u"new_", {u"new_chromedriver131.exe"}},
        // A catalogue workbook's dated name is its item; an unknown one is cut to its stem.
        {u"Miravel助手20250301.xlsm", u"", {u"Miravel助手20250101.xlsm", u"Miravel助手20250301.xlsm"}},
        {u"Xyz20250301.xlsm", u"", {u"Xyz20250101.xlsm"}},
        {u"nothing", u"", {}},
        {u"109", u"", {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(vb::toUtf8(r.No));
        // No2 2 asks for names only: no folder is prepared and nothing is downloaded.
        const Variant names = download(Variant(String(r.No)), 2, Variant(int16_t(0)), r.prefix);
        EXPECT_EQ(textsOf(names), r.names);
        // A search that finds nothing gives back an Empty value, not an empty array.
        if (r.names.empty()) {
            EXPECT_TRUE(names.isEmpty());
        }
    }
    // Names only: nothing was fetched, and the listing was read once.
    EXPECT_TRUE(fetched().empty());
    // Listing requests carry "list-type" in their path; only the first call fills the listing
    // cache, and the later rows search it without asking the bucket again.
    int listings = 0;
    for (const auto& req : fixture.requests(bucketHost)) listings += req.path.find(u"list-type") != String::npos;
    EXPECT_EQ(listings, 1);
}

TEST_F(CatalogueDownload, ObjectsLandByteForByteInTheirFolders) {
    put(u"program/SeleniumBasic_setup.exe", "selenium");
    put(u"program/..\\..\\SeleniumBasic_evil.exe", "evil");
    put(u"Veldra.dll", "dll");
    put(u"Miravel助手20250301.xlsm", "workbook");
    keep(u"C:\\.zolv\\Veldra.dll", "old dll");

    EXPECT_EQ(textsOf(download(Variant(u"13,12,1"))),
              (std::vector<String>{u"SeleniumBasic_setup.exe", u"Veldra.dll", u"Miravel助手20250301.xlsm"}));
    EXPECT_EQ(platform::readFile(String(kProgramFolder) + u"SeleniumBasic_setup.exe"), "selenium");
    EXPECT_EQ(platform::readFile(u"C:\\.zolv\\Veldra.dll"), "dll");
    EXPECT_EQ(platform::readFile(String(kMainFolder) + u"Miravel助手20250301.xlsm"), "workbook");
    // The unsafe key was neither fetched nor written anywhere.
    for (const String& key : fetched()) EXPECT_EQ(key.find(u"evil"), String::npos) << vb::toUtf8(key);

    // An explicit folder that is missing is made with its parents; a number is a path kind.
    const struct {
        Variant No5;
        const char16_t* prefix;
        const char16_t* expected;
    } targets[] = {
        {Variant(u"D:\\new\\deep\\"), u"", u"D:\\new\\deep\\SeleniumBasic_setup.exe"},
        {Variant(u"D:\\other"), u"new_", u"D:\\other\\new_SeleniumBasic_setup.exe"},
        {Variant(int16_t(4)), u"", u"E:\\Tavrel软件\\SeleniumBasic_setup.exe"},
    };
    // A text target is made ready first, created with its parents and given one final "\", so
    // "D:\other" receives D:\other\new_SeleniumBasic_setup.exe; the number 4 is passed as a path
    // kind, which here resolves to the main folder.
    for (const auto& t : targets) {
        SCOPED_TRACE(vb::toUtf8(t.expected));
        download(Variant(u"13"), 1, t.No5, t.prefix);
        EXPECT_EQ(platform::readFile(t.expected), "selenium");
    }
}

TEST_F(CatalogueDownload, AWorkbookOpenFromTheTargetIsNotOverwritten) {
    put(u"Miravel助手20250301.xlsm", "new workbook");
    const struct {
        const char16_t* openFrom;
        const char16_t* saved;
    } rows[] = {
        {u"E:\\Tavrel软件", u"E:\\Tavrel软件\\Miravel助手20250301 (2).xlsm"},
        {u"D:\\elsewhere", u"E:\\Tavrel软件\\Miravel助手20250301.xlsm"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(vb::toUtf8(r.openFrom));
        // Each row starts from the same workbook already on disk under the plain name.
        world.file(u"E:\\Tavrel软件\\Miravel助手20250301.xlsm", "open workbook");
        testing::HostRegistration hosts;
        const testing::FakeHostRef excel = testing::FakeHost::excel();
        // The fake spreadsheet host reports the workbook open from r.openFrom; only when that
        // folder plus the name equals the save path, case ignored, does the download take another
        // name.
        excel->addWorkbook(u"Miravel助手20250301.xlsm", r.openFrom);
        hosts.running(u"Excel.Application", excel);
        // The result still reports the plain name even when the file is saved with " (2)".
        EXPECT_EQ(textsOf(download(Variant(u"1"))), std::vector<String>{u"Miravel助手20250301.xlsm"});
        EXPECT_EQ(platform::readFile(r.saved), "new workbook");
        // " (2)" goes in five characters before the end, just ahead of ".xlsm":
        // "Miravel助手20250301.xlsm" becomes "Miravel助手20250301 (2).xlsm", and the open copy keeps
        // its content.
        if (vb::String(r.saved).find(u" (2)") != String::npos) {
            EXPECT_EQ(platform::readFile(u"E:\\Tavrel软件\\Miravel助手20250301.xlsm"), "open workbook");
        }
        myClassEnvironment().get_xls(3);
    }
}

TEST_F(CatalogueDownload, BundlesAreUnpackedOnlyWhenThisCallSavedThem) {
    const String desktop = world.desktop();
    const struct {
        const char* name;
        const char16_t* No;
        const char16_t* key;
        std::string zip;
        const char* control;
        const char16_t* extracted;  // a file the bundle puts in place, or nullptr
        const char16_t* message;    // nullptr: none
    } rows[] = {
        {"the installation package: to the desktop, then the main folder's drive root", u"21", u"Tavrel软件安装包.zip",
         storedZip({{"Tavrel软件/program/SeleniumBasic_2.exe", "sb"}, {"Tavrel软件/program/chrome_installer1.exe", "ci"}}),
         nullptr, u"E:\\Tavrel软件\\program\\SeleniumBasic_2.exe", u"“Tavrel软件” 主目录已生成：E:\\Tavrel软件\\"},
        {"the .zolv bundle into program\\", u"24", u"zolv.zip", storedZip({{".zolv/base.txt", "base"}}), nullptr,
         u"E:\\Tavrel软件\\program\\.zolv\\base.txt", u"“.zolv” 文件夹已生成：E:\\Tavrel软件\\program\\.zolv\\"},
        {"Chrome for Testing beside its zip", u"28", u"chrome-win64.zip", storedZip({{"chrome-win64/chrome.exe", "exe"}}),
         nullptr, u"E:\\Tavrel软件\\program\\chrome-win64\\chrome.exe",
         u"ChromeforTesting浏览器已下载至：E:\\Tavrel软件\\program\\"},
        {"a bundle climbing out of its folder", u"24", u"zolv.zip",
         storedZip({{".zolv/ok.txt", "ok"}, {"../escape.txt", "out"}}), nullptr, nullptr, nullptr},
        {"a failed download keeps the old package and unpacks nothing", u"21", u"Tavrel软件安装包.zip",
         storedZip({{"Tavrel软件/program/fresh.exe", "x"}}), "{\"short_body\": 5}", nullptr, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts with no dialogs recorded and with scripted answers.
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        // Clearing the listing cache makes this row's call list the bucket again and so see the
        // object put for it.
        myPostGet().resetForTests();
        testing::PathWorld::remove(u"E:\\Tavrel软件\\program\\.zolv");
        testing::PathWorld::remove(u"E:\\escape.txt");
        testing::PathWorld::remove(u"E:\\Tavrel软件\\escape.txt");
        const String host = bucketHost;
        // "{}" lets the bucket answer normally; the short body makes the package's download fail,
        // so nothing is saved and nothing is unpacked.
        fixture.setControl(host, r.control ? r.control : "{}");
        put(r.key, r.zip);
        // The old package on the desktop, which an earlier run left.
        keep(desktop + u"Tavrel软件安装包.zip", storedZip({{"Tavrel软件/program/old.exe", "old"}}));

        // For 21 the package is unpacked into a root of E:\, so its "Tavrel软件/program/..." entries
        // land in E:\Tavrel软件\program\; for 24 into the program folder, giving program\.zolv\; for
        // 28 into the folder that holds the zip.
        download(Variant(String(r.No)));
        if (r.extracted) {
            EXPECT_TRUE(platform::fileExists(r.extracted)) << vb::toUtf8(r.extracted);
        }
        // A message comes only after the archive was read and each of its files found in place
        // with its size; a refused archive or an unsaved package gives none.
        EXPECT_EQ(messages(), r.message ? std::vector<String>{r.message} : std::vector<String>{});
        EXPECT_FALSE(platform::fileExists(u"E:\\Tavrel软件\\program\\escape.txt"));
        EXPECT_FALSE(platform::fileExists(u"E:\\Tavrel软件\\escape.txt"));
        // The desktop's old package is never the one unpacked, in any row.
        EXPECT_FALSE(platform::fileExists(u"E:\\Tavrel软件\\program\\old.exe"));
        EXPECT_FALSE(platform::fileExists(u"E:\\Tavrel软件\\program\\fresh.exe"));
        // Removing the object keeps it out of the next row's fresh listing.
        fixture.removeObject(host, r.key);
    }
    // The failed download left the desktop's package as it was.
    EXPECT_EQ(platform::readFile(desktop + u"Tavrel软件安装包.zip"), storedZip({{"Tavrel软件/program/old.exe", "old"}}));
}

TEST_F(CatalogueDownload, TheWebServersListFillsTheCacheThatLaterCallsSearch) {
    // The list gives one name per line, then "：" and a size; neither "list.txt" nor "../x.exe"
    // comes back as a name.
    fixture.putObject(webHost, u"file/list.txt", "list.txt\nSeleniumBasic_3.exe：1M\n../x.exe：1K\n");
    fixture.putObject(webHost, u"file/SeleniumBasic_3.exe", "from the web server");
    put(u"program/SeleniumBasic_4.exe");
    // No4 2 lists the web server and fetches from its "/file/" address, so the bucket's
    // SeleniumBasic_4 is never seen.
    EXPECT_EQ(textsOf(download(Variant(u"13"), 1, Variant(int16_t(0)), u"", 2)), std::vector<String>{u"SeleniumBasic_3.exe"});
    EXPECT_EQ(platform::readFile(String(kProgramFolder) + u"SeleniumBasic_3.exe"), "from the web server");
    // The refresh page was opened first.
    ASSERT_FALSE(launcher.requests.empty());
    // A later call from the bucket still searches the server's names.
    EXPECT_EQ(textsOf(download(Variant(u"13"), 2)), std::vector<String>{u"SeleniumBasic_3.exe"});
    EXPECT_TRUE(fixture.requests(bucketHost).empty());
}

TEST_F(CatalogueDownload, ListingFailuresLeaveTheCacheToTheNextCall) {
    fixture.setControl(bucketHost, "{\"status\": 403}");
    put(u"program/SeleniumBasic_5.exe");
    // A refused listing leaves the cache empty, so the item finds nothing and the result is Empty.
    EXPECT_TRUE(download(Variant(u"13"), 2).isEmpty());
    fixture.setControl(bucketHost, "{}");
    // The next call lists again, fills the cache and finds the object.
    EXPECT_EQ(textsOf(download(Variant(u"13"), 2)), std::vector<String>{u"SeleniumBasic_5.exe"});
}

// The main folder with the download offer: the folder found or recommended, and the
// installation package offered when the folder lacks the runtime packages.
TEST_F(CatalogueDownload, MainFolderModeThreeOffersTheInstallationPackage) {
    // Three other modes give fixed answers on this computer and show no message, since the only
    // one recorded later is the offer.
    EXPECT_EQ(GetMainFolderPath(1, 2), u"E:\\Tavrel软件\\program\\workbooks\\");
    EXPECT_EQ(GetMainFolderPath(2, 0), u"E:\\Tavrel软件\\");
    EXPECT_EQ(GetMainFolderPath(4, 1), u"");
    // With only one runtime package in the program folder, mode 3 offers the installation package.
    world.file(String(kProgramFolder) + u"SeleniumBasic_1.exe", "one installer");
    put(u"Tavrel软件安装包.zip", storedZip({{"Tavrel软件/program/chrome_installer1.exe", "ci"}}));
    // A stale package waits on the desktop; it must not be what gets unpacked.
    keep(world.desktop() + u"Tavrel软件安装包.zip", "placeholder");

    const String offer = u"运行环境不完善，将下载安装包（250M左右）！\r\n是否立即下载？";
    // Declining still returns the program folder, and nothing is fetched.
    platform::queueMessageBoxAnswer(platform::vbNo);
    EXPECT_EQ(GetMainFolderPath(3, 1), u"E:\\Tavrel软件\\program\\");
    EXPECT_EQ(messages(), std::vector<String>{offer});
    EXPECT_TRUE(fetched().empty());

    platform::resetDialogs();
    platform::setScriptedDialogs(true);
    // Accepting fetches only the package and unpacks it, which puts chrome_installer1.exe beside
    // SeleniumBasic_1.exe.
    platform::queueMessageBoxAnswer(platform::vbYes);
    EXPECT_EQ(GetMainFolderPath(3, 1), u"E:\\Tavrel软件\\program\\");
    EXPECT_EQ(fetched(), std::vector<String>{u"Tavrel软件安装包.zip"});
    EXPECT_TRUE(platform::fileExists(String(kProgramFolder) + u"chrome_installer1.exe"));
    // The offer, then the message that the main folder was made.
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(platform::shownDialogs()[0].title, u"Orsanto");

    // Now the folder holds two packages: no offer.
    platform::resetDialogs();
    platform::setScriptedDialogs(true);
    EXPECT_EQ(GetMainFolderPath(3, 3), u"E:\\Tavrel软件\\program\\.zolv\\");
    EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace qm
