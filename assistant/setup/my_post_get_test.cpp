/*
 * Checks once that each general MyPostGet member reaches lib/net: a local web server serves one
 * object, which is then fetched as text, saved to a file and saved through the batch routine. The
 * test also checks that the account member gives Empty and that myPostGet() returns one instance.
 */
#include "assistant/setup/my_post_get.h"

#include <gtest/gtest.h>

#include "lib/net/testing/http_fixture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/testing/test_folder.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using net::testing::HttpFixture;

// The members answer through lib/net; one pass over each shows the wiring (lib/net's tests
// hold the cases).
TEST(MyPostGet, GeneralMembersAnswerThroughTheSharedRoutines) {
    HttpFixture fixture;
    // Without the local server the test is skipped rather than failed.
    if (!fixture.available()) GTEST_SKIP() << "no local web server (QM_HTTP_FIXTURE)";
    platform::FakeWaitClock clock;
    // For the scope's lifetime, waits run on the fake clock instead of real time.
    platform::ScopedWaitClock scope(clock);
    platform::TestFolder folder;
    // A fresh domain keeps this object apart from objects that other tests put on the fixture.
    const vb::String host = u"www." + HttpFixture::uniqueDomain();
    fixture.putObject(host, u"a.txt", "text");
    const vb::String url = u"https://" + host + u"/a.txt";
    EXPECT_EQ(vb::CStr(myPostGet().a_POST_GET(url, 2, 1, vb::Variant(int16_t(1)))), u"text");
    // Mode 3 returns Empty, so only the file written to disk is checked.
    myPostGet().get_下载文件(url, folder / u"a.txt", 3);
    EXPECT_EQ(platform::readFile(folder / u"a.txt"), "text");
    vb::String path = folder.path();
    // The one name "b" with the suffix ".txt" leads the batch routine to write b.txt into `path`.
    myPostGet().get_下载文件_批量下图片(vb::Variant(vb::Array::vector({vb::Variant(url)})),
                                       vb::Variant(vb::Array::vector({vb::Variant(u"b")})), path, u".txt");
    EXPECT_EQ(platform::readFile(folder / u"b.txt"), "text");
    EXPECT_TRUE(myPostGet().get_百度开发者帐户参数_移至dll(2).isEmpty());
    // Both calls yield the same address because the accessor returns its single static instance.
    EXPECT_EQ(&myPostGet(), &myPostGet());
}

}  // namespace
}  // namespace qm
