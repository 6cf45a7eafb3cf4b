// The page world of the browser folder's tests (header-only; tests alone include it): one
// launched headless browser for a test program, held by the shared driver `cd` as the
// user's Chrome would be, and the pages of testdata/pages/ on the local web server, each
// also under "nojq/" without its jQuery. Debian's jQuery is served beside them as
// jquery.min.js.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "assistant/browser/cd.h"
#include "lib/net/testing/http_fixture.h"
#include "lib/webdriver/testing/browser_world.h"
#include "lib/webdriver/testing/page_fixture.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace qm::testing {

class PageWorld {
public:
    // Serves the pages and, with `launch`, starts a browser of its own held by `cd`;
    // failure() says what went wrong.
    explicit PageWorld(bool launch = true) : pages_(launch) {
        if (!pages_.failure().empty()) return;
        const auto dir = platform::getEnv(u"QM_TESTDATA");
        const vb::String folder =
            (dir ? platform::fromNative(std::filesystem::path(vb::toUtf8(*dir))) : vb::String(u"testdata")) + u"\\pages";
        for (const char16_t* name : {u"top.html", u"hidden.html", u"form.html", u"layer.html", u"anomalies.html",
                                     u"share.html"}) {
            const std::optional<std::string> text = platform::readFile(folder + u"\\" + name);
            if (!text) continue;
            pages_.put(name, *text);
            std::string plain = *text;
            const std::string tag = "<script src=\"jquery.min.js\"></script>";
            for (size_t at; (at = plain.find(tag)) != std::string::npos;) plain.erase(at, tag.size());
            pages_.put(u"nojq/" + vb::String(name), plain);
        }
        pages_.serveJQuery();
        if (launch) qm::cd() = pages_.driver();
    }
    ~PageWorld() {
        if (!pages_.driver().isEmpty()) qm::cd() = vb::Variant::nothing();
    }
    PageWorld(const PageWorld&) = delete;
    PageWorld& operator=(const PageWorld&) = delete;

    const std::string& failure() const { return pages_.failure(); }
    const net::testing::HttpFixture& fixture() const { return pages_.server(); }
    const vb::String& host() const { return pages_.host(); }

    // The address of a page ("top.html?f=form.html", "nojq/top.html"), on 127.0.0.1 or
    // under another name of this machine.
    vb::String url(vb::StringView page, vb::StringView machine = u"127.0.0.1") const { return pages_.url(page, machine); }
    // Loads a page into the browser's tab (the driver back at the top) and makes `cd` the
    // world's driver again.
    void open(vb::StringView page, vb::StringView machine = u"127.0.0.1") {
        qm::cd() = driver();
        pages_.open(page, machine);
    }
    // A plain script, run at the top: the tests' oracle beside what the code under test did.
    vb::Variant js(vb::StringView script, const vb::Variant& args = vb::Variant::missing()) {
        webdriver::testing::call(driver(), u"SwitchToDefaultContent");
        return webdriver::testing::call(driver(), u"ExecuteScript", {vb::Variant(script), args});
    }
    // The same in the shown frame's window ("f." reaches it).
    vb::Variant inFrame(vb::StringView script, const vb::Variant& args = vb::Variant::missing()) {
        return js(u"var f = document.getElementById('shownFrame').contentWindow; " + vb::String(script), args);
    }
    // A script of the shown frame's own (its `$`, its functions).
    vb::Variant frameEval(vb::StringView script) { return inFrame(u"return f.eval(arguments[0])", vb::Variant(script)); }
    const vb::Variant& driver() const { return pages_.driver(); }

private:
    webdriver::testing::PageFixture pages_;
};

// A suite whose tests share one PageWorld (a browser start costs a second or two).
class PageSuite : public webdriver::testing::SharedWorldSuite<PageWorld> {
protected:
    static PageWorld& w() { return world(); }
};

// How long a call took, in seconds.
inline double secondsOf(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace qm::testing
