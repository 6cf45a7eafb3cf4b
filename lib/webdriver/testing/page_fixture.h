// The page world of a browser test program: the local web server (its pages under a domain
// of the program's own) and one browser launched by a test driver, shared by the tests of a
// suite because a browser start costs a second or two. Header-only; tests alone include it
// (the driver's tests and the browser code's tests above it).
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

private:
    net::testing::HttpFixture server_;
    vb::String host_;
    vb::Variant driver_;
    std::string failure_;
};

// A suite whose tests share one PageFixture; a test fails at its start when the fixture is
// not in place (a browser test never skips).
class PageFixtureSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fixture_ = new PageFixture(); }
    static void TearDownTestSuite() {
        delete fixture_;
        fixture_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(fixture_->failure().empty()) << fixture_->failure(); }
    static PageFixture& pages() { return *fixture_; }
    static const vb::Variant& driver() { return fixture_->driver(); }

private:
    static inline PageFixture* fixture_ = nullptr;
};

}  // namespace qm::webdriver::testing
