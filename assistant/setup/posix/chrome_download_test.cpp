// The Preferences the editor writes, as the browser itself takes them (Debian's Chromium,
// headless, with a profile of the test's own): after mode 7 a PDF address is saved into the
// folder the editor set, without a question.
#include <unistd.h>

#include <gtest/gtest.h>

#include "assistant/setup/my_html_setup.h"
#include "lib/environment/testing/path_world.h"
#include "lib/net/testing/http_fixture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/testing/test_child.h"

namespace qm {
namespace {

TEST(ChromeDownload, TheBrowserSavesIntoTheFolderTheEditorSet) {
    if (::access("/usr/bin/chromium", X_OK) != 0) GTEST_SKIP() << "Chromium is not installed";
    net::testing::HttpFixture http;
    if (!http.available()) GTEST_SKIP() << "no local web server (QM_HTTP_FIXTURE)";
    qm::testing::PathWorld world;
    ASSERT_TRUE(world.ready());
    const vb::String userData = world.appData() + u"Local\\Google\\Chrome\\User Data";
    world.file(userData + u"\\Default\\Preferences", R"({"profile":{"name":"用户1"}})");
    world.folder(u"E:\\下载");
    const std::string downloads = platform::toNative(u"E:\\下载").string();

    // Natively the browser wants the folder as a Linux path; the editor takes any text.
    myHTMLSetup().set_chrome配置文件修改(u"default_directory", vb::fromUtf8(downloads), 7);
    const vb::String host = u"files." + net::testing::HttpFixture::uniqueDomain();
    const std::string pdf = "%PDF-1.4\n% a test file\n%%EOF\n";
    http.putObject(host, u"报关单.pdf", pdf);
    const std::string url = "http://127.0.0.1:" + std::to_string(http.port()) + "/" + vb::toUtf8(host) +
                            "/%E6%8A%A5%E5%85%B3%E5%8D%95.pdf";

    const platform::LaunchResult started = platform::launch(
        {u"Z:\\usr\\bin\\chromium",
         // The test world's switches: a browser that starts without its background work
         // (component updates, sync, the network's) saves sooner on a loaded machine.
         {u"--headless=new", u"--no-sandbox", u"--disable-gpu", u"--no-first-run", u"--no-default-browser-check",
          u"--disable-background-networking", u"--disable-component-update", u"--disable-sync",
          u"--user-data-dir=" + vb::fromUtf8(platform::toNative(userData).string()), vb::fromUtf8(url)},
         platform::kWindowHidden,
         false});
    ASSERT_TRUE(started.started);
    // Saved: the whole file under its name, not only the name.
    const bool saved =
        platform::waitUntil([&] { return platform::readFile(u"E:\\下载\\报关单.pdf").value_or("") == pdf; }, 30000);
    platform::endProcess(started.processId, u"chromium");
    EXPECT_TRUE(saved) << "not saved into " << downloads;
    EXPECT_EQ(platform::readFile(u"E:\\下载\\报关单.pdf").value_or(""), pdf);
}

}  // namespace
}  // namespace qm
