// The page world of a browser test program: the local web server (its pages under a domain
// of the program's own) and one browser launched by a test driver, shared by the tests of a
// suite because a browser start costs a second or two. Header-only; tests alone include it
// (the driver's tests, and the browser code's and the COM library's page tests above it).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lib/net/testing/http_fixture.h"
#include "lib/webdriver/testing/browser_world.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm::webdriver::testing {

class PageFixture {
public:
    // Finds the server and, with `launch`, starts a browser of its own; failure() says what
    // is missing or went wrong ("" when all is in place).
    explicit PageFixture(bool launch = true) : host_(net::testing::HttpFixture::uniqueDomain()) {
        if (std::string missing = browserMissing(); !missing.empty()) {
            failure_ = missing;
            return;
        }
        if (!server_.available()) {
            failure_ = "no local web server (QM_HTTP_FIXTURE): run the test through ctest";
            return;
        }
        if (!launch) return;
        driver_ = newTestDriver();
        try {
            call(driver_, u"Start", {vb::Variant(u"chrome")});
        } catch (const vb::Error& e) {
            failure_ = "the driver did not start: " + vb::toUtf8(e.description());
        }
    }
    PageFixture(const PageFixture&) = delete;
    PageFixture& operator=(const PageFixture&) = delete;

    const std::string& failure() const { return failure_; }
    const net::testing::HttpFixture& server() const { return server_; }
    // The domain the pages are served under.
    const vb::String& host() const { return host_; }
    // The launched browser's driver (Empty without a launch).
    const vb::Variant& driver() const { return driver_; }

    // Later pages go under a domain no earlier page used (a test that wants a clean slate).
    void freshHost() { host_ = net::testing::HttpFixture::uniqueDomain(); }
    // The address of a page ("top.html?f=form.html"), on 127.0.0.1 or under another name of
    // this machine.
    vb::String url(vb::StringView page, vb::StringView machine = u"127.0.0.1") const {
        return u"http://" + vb::String(machine) + u":" + vb::fromUtf8(std::to_string(server_.port())) + u"/" + host_ +
               u"/" + vb::String(page);
    }
    // Serves `bytes` as the page `name`; its address.
    vb::String put(vb::StringView name, std::string_view bytes) const {
        server_.putObject(host_, name, bytes);
        return url(name);
    }
    // Serves Debian's jQuery as the host's jquery.min.js (the pages' <script src>). The
    // host's control file holds just that; a test that needs more in it writes the control
    // itself with kJQueryMapEntry among its "map".
    static constexpr std::string_view kJQueryMapEntry =
        R"("/jquery.min.js": "/usr/share/javascript/jquery/jquery.min.js")";
    void serveJQuery() const { server_.setControl(host_, R"({"map": {)" + std::string(kJQueryMapEntry) + "}}"); }
    // Loads a page into the launched browser's tab, the driver back at the top first.
    void open(vb::StringView page, vb::StringView machine = u"127.0.0.1") const {
        call(driver_, u"SwitchToDefaultContent");
        call(driver_, u"Get", {vb::Variant(url(page, machine))});
    }

private:
    net::testing::HttpFixture server_;
    vb::String host_;
    vb::Variant driver_;
    std::string failure_;
};

// A suite whose tests share one `World` (a PageFixture, or a world built on one): made
// before the suite's first test and ended after its last; a test fails at its start when
// the world is not in place (a browser test never skips).
template <class World>
class SharedWorldSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { world_ = new World(); }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(world_->failure().empty()) << world_->failure(); }
    static World& world() { return *world_; }

private:
    static inline World* world_ = nullptr;
};

// A suite whose tests share one PageFixture.
class PageFixtureSuite : public SharedWorldSuite<PageFixture> {
protected:
    static PageFixture& pages() { return world(); }
    static const vb::Variant& driver() { return world().driver(); }
};

}  // namespace qm::webdriver::testing
