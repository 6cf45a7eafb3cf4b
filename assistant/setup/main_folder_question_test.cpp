// The questions around a missing main folder, answered by script, on a computer whose
// bucket is the test's own.
#include <gtest/gtest.h>

#include "assistant/setup/my_class_setup.h"
#include "assistant/setup/testing/download_world.h"
#include "platform/files.h"

namespace qm {
namespace {

using testing::kMainFolder;
using testing::kProgramFolder;
using testing::storedZip;
using vb::String;

// Holds the exact text of the first question, with the path inserted in its third point, so the
// message shown can be compared in full.
class MainFolderQuestion : public testing::DownloadWorld {
protected:
    static String question(const String& path) {
        return u"1、“Tavrel软件”主目录及其下文件在电脑指定位置不存在！\r\n"
               u"2、通关程序运行环境的安装与维护，均依赖此路径下的文件，必须存在！\r\n"
               u"3、安装包下载后，生成主目录为：" + path + u"\r\n"
               u"4、安装包大小250M左右，下载用时较长，下载完成会弹提示信息，请耐心等待！\r\n\r\n是否立即下载 ？";
    }
};

// An existing folder passes mode 1 and is normalised to kMainFolder with its final backslash,
// while mode 3 always gives false. Mode 2 needs all three packages under program and still fails
// after two are added, until the chrome installer is present. No message is shown throughout.
TEST_F(MainFolderQuestion, AnExistingFolderAndItsThreePackages) {
    String path = u"E:\\Tavrel软件";
    EXPECT_TRUE(myClassSetup().set_Tavrel软件主目录判断(path, 1));
    EXPECT_EQ(path, kMainFolder);
    EXPECT_FALSE(myClassSetup().set_Tavrel软件主目录判断(path, 3));

    // Each package is looked for only once the one before it was found.
    EXPECT_FALSE(myClassSetup().set_Tavrel软件主目录判断(path, 2));
    world.file(String(kProgramFolder) + u"SeleniumBasic_2.exe", "s");
    world.file(String(kProgramFolder) + u"mysql-connector-8.msi", "m");
    EXPECT_FALSE(myClassSetup().set_Tavrel软件主目录判断(path, 2));
    world.file(String(kProgramFolder) + u"chrome_installer109.exe", "c");
    EXPECT_TRUE(myClassSetup().set_Tavrel软件主目录判断(String(u"E:\\Tavrel软件\\"), 2));
    EXPECT_TRUE(messages().empty());
}

// A No to the first question makes the minimal folder: both program subfolders exist, and the
// assistant program, fetched once, is copied into the main folder itself.
TEST_F(MainFolderQuestion, DecliningTheDownloadMakesTheMinimalFolderWithTheAssistant) {
    put(u"qmHelper20250101.exe", "helper");
    platform::queueMessageBoxAnswer(platform::vbNo);
    String path = u"D:\\Tavrel软件";
    EXPECT_TRUE(myClassSetup().set_Tavrel软件主目录判断(path, 1));
    EXPECT_EQ(messages(), std::vector<String>{question(u"D:\\Tavrel软件\\")});
    EXPECT_EQ(platform::shownDialogs()[0].title, u"Orsanto");
    EXPECT_TRUE(platform::folderExists(u"D:\\Tavrel软件\\program\\workbooks"));
    EXPECT_TRUE(platform::folderExists(u"D:\\Tavrel软件\\program\\.zolv"));
    EXPECT_EQ(platform::readFile(u"D:\\Tavrel软件\\qmHelper20250101.exe"), "helper");
    EXPECT_EQ(fetched(), std::vector<String>{u"qmHelper20250101.exe"});
}

// A Yes to the first question finds the package on the desktop and asks again. A No then returns
// false with nothing fetched, and the main folder stays absent.
TEST_F(MainFolderQuestion, APackageOnTheDesktopIsOfferedAndNoEndsTheCall) {
    put(u"Tavrel软件安装包.zip", storedZip({{"Tavrel软件/program/chrome_installer1.exe", "ci"}}));
    const String package = world.desktop() + u"Tavrel软件安装包20250101.zip";
    keep(package, "placeholder");
    platform::queueMessageBoxAnswer(platform::vbYes);
    platform::queueMessageBoxAnswer(platform::vbNo);
    EXPECT_FALSE(myClassSetup().set_Tavrel软件主目录判断(String(u"D:\\Tavrel软件"), 1));
    const auto asked = messages();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], u"1、安装包已存在：" + package +
                            u"\r\n2、点击“否”，请人工解压安装包后，将“Tavrel软件”文件夹放至D盘(或C盘)根目录！"
                            u"\r\n3、点击“是”，程序将重新下载安装包！");
    EXPECT_TRUE(fetched().empty());
    EXPECT_FALSE(platform::folderExists(u"D:\\Tavrel软件"));
}

// With the main folder removed, a Yes downloads the stored zip and its Tavrel软件 folder appears
// under D:, so the call returns true.
TEST_F(MainFolderQuestion, YesDownloadsAndUnpacksTheInstallationPackage) {
    testing::PathWorld::remove(kMainFolder);  // so that the package unpacks into D:
    put(u"Tavrel软件安装包.zip", storedZip({{"Tavrel软件/program/chrome_installer1.exe", "ci"}}));
    platform::queueMessageBoxAnswer(platform::vbYes);
    EXPECT_TRUE(myClassSetup().set_Tavrel软件主目录判断(String(u"D:\\Tavrel软件"), 1));
    EXPECT_EQ(fetched(), std::vector<String>{u"Tavrel软件安装包.zip"});
    EXPECT_EQ(platform::readFile(u"D:\\Tavrel软件\\program\\chrome_installer1.exe"), "ci");
    // The package copy left on the desktop is removed by the test itself.
    testing::PathWorld::remove(world.desktop() + u"Tavrel软件安装包.zip");
}

// Case and surrounding text do not matter: the numbered Chrome start-switch row and 注册DLL文件 in
// upper case both match, while an unrelated item and the empty text do not.
TEST(ItemsWithoutFiles, AreTheStartSwitchTheUpdateLockAndTheRegistration) {
    const struct {
        const char16_t* item;
        bool none;
    } rows[] = {
        {u"3、设置Chrome浏览器启动参数(9222端口)", true},
        {u"限制chrome浏览器自动升级", true},
        {u"注册DLL文件", true},
        {u"安装SeleniumBasic", false},
        {u"", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(vb::toUtf8(r.item));
        EXPECT_EQ(myClassSetup().is_qm项目不涉文件路径(r.item), r.none);
    }
}

}  // namespace
}  // namespace qm
