// The card login on a login page of the local web server (page_test_support.h).
#include <gtest/gtest.h>

#include "assistant/browser/cd.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/page_test_support.h"
#include "lib/settings/settings.h"
#include "lib/webdriver/testing/single_window_fixture.h"
#include "platform/clock.h"
#include "runtime/error.h"
#include "runtime/list.h"

namespace qm {
namespace {

using vb::Variant;

// A PIN of the tests' own: what the page received is compared with it, never printed.
constexpr char16_t kTestPin[] = u"864213";

// The portal's login form: the card tab, the PIN field, the agreement box and the button.
// The first `reject` logins (the query's number) are refused: the form is drawn anew, the PIN
// field keeping what it held and the box its tick, as the portal does. After that the form
// gives way to the notice. The page keeps what each login sent and which notice links were
// clicked.
constexpr char kLoginPage[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>login</title></head><body>
<div id="box"></div>
<script>
var rejects = Number(new URLSearchParams(location.search).get('reject') || 0);
var cardChosen = false;
window.submitted = []; window.cardClicks = 0; window.noticeClicks = '';
function form(pin, agreed) {
  document.getElementById('box').innerHTML =
    '<a id="cardTabBtn" href="#">IC卡</a><input id="password" type="password">' +
    '<input id="checkboxIntel" type="checkbox"><button id="loginbutton" type="button">登录</button><p id="msg"></p>';
  document.getElementById('password').value = pin;
  document.getElementById('checkboxIntel').checked = agreed;
  document.getElementById('cardTabBtn').onclick = function () { cardChosen = true; window.cardClicks++; return false; };
  document.getElementById('loginbutton').onclick = login;
}
function login() {
  var pin = document.getElementById('password').value, agreed = document.getElementById('checkboxIntel').checked;
  window.submitted.push({pin: pin, agreed: agreed, card: cardChosen});
  if (window.submitted.length <= rejects) { form(pin, agreed); document.getElementById('msg').textContent = 'PIN错误'; return; }
  document.getElementById('box').innerHTML =
    '<a href="#" onclick="noticeClicks += \'c\'; return false">关闭</a> ' +
    '<a href="#" onclick="noticeClicks += \'g\'; return false">确定，继续访问应用系统</a>';
}
form('', false);
</script></body></html>
)";

class CardLogin : public testing::PageSuite {
protected:
    void SetUp() override {
        testing::PageSuite::SetUp();
        for (const char16_t* key : {u"singlewindow/login.html", u"singlewindow/desk.html"})
            w().fixture().putObject(w().host(), key, kLoginPage);
        settings::overrideSettingForTests(settings::kCardPin, kTestPin);
    }
    // Opens the page and logs in, given its own address (so the tab is not looked for).
    static bool login(vb::StringView page, int16_t waitTime, vb::StringView machine = u"127.0.0.1") {
        w().open(page, machine);
        return myHTMLBrowser().set_cd仅登录(Variant(w().url(page, machine)), waitTime);
    }
    static int32_t submitted() { return vb::CLng(w().js(u"return window.submitted.length")); }
    // The logins that sent exactly the PIN, with the card tab chosen and the box ticked.
    static int32_t submittedRight() {
        return vb::CLng(w().js(u"var p = arguments[0]; return window.submitted.filter(function (s) "
                               u"{ return s.pin === p && s.agreed && s.card; }).length",
                               Variant(kTestPin)));
    }
    // The single-window host names 127.0.0.1 for the test (its end forgets the PIN too).
    webdriver::testing::FixtureSingleWindowHost singleWindow_;
};

// A fake clock on which every sleep lasts 50 times what was asked: a refused login leaves the
// card tab for the driver's 15-s wait, which this way takes a few dozen polls of the page.
class HurriedClock : public platform::FakeWaitClock {
public:
    void sleep(uint32_t ms) override { FakeWaitClock::sleep(ms * 50); }
};

TEST_F(CardLogin, RetriesSendTheExactPinUntilTheLoginTakesOrTimeRunsOut) {
    HurriedClock clock;
    platform::ScopedWaitClock installed(clock);
    const struct Case {
        const char16_t* page;
        int16_t waitTime;
        bool want;
        int32_t logins;
    } cases[] = {
        {u"singlewindow/login.html?reject=1", 30, true, 2},  // refused once: the second sends the PIN alone
        {u"singlewindow/login.html", 0, true, 1},            // no time to spare still makes one attempt
        {u"singlewindow/login.html?reject=99", 20, false, 2},
        {u"singlewindow/login.html?reject=99", -5, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << vb::toUtf8(c.page) << " within " << c.waitTime << " s");
        EXPECT_EQ(login(c.page, c.waitTime), c.want);
        EXPECT_EQ(submitted(), c.logins);
        EXPECT_EQ(submittedRight(), c.logins) << "a login sent something else than the PIN alone, "
                                                 "or without the card tab or the agreement";
        EXPECT_EQ(vb::CStr(w().js(u"return window.noticeClicks")), c.want ? u"cg" : u"");
    }
}

TEST_F(CardLogin, NothingIsTypedWhereNoPortalLoginShows) {
    const struct Case {
        const char16_t* page;
        const char16_t* machine;
        const char* why;
    } cases[] = {
        // The same login page under a name that no single-window setting gives.
        {u"singlewindow/login.html", u"localhost", "not a single-window host"},
        // Logged in already: the address tells no login page.
        {u"singlewindow/desk.html", u"127.0.0.1", "no login page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(login(c.page, 5, c.machine));
        EXPECT_EQ(submitted(), 0);
        EXPECT_EQ(vb::CLng(w().js(u"return window.cardClicks")), 0);
        EXPECT_EQ(w().js(u"return document.getElementById('password').value"), Variant(u""));
    }
}

// A driver on the portal's login page whose session dies when the login button is pressed:
// every call after that fails.
class DyingDriver final : public vb::Object {
public:
    vb::String typeName() const override { return u"ChromeDriver"; }
    Variant invoke(vb::StringView name, vb::CallKind, vb::Args args) override {
        if (dead_) vb::raise(int32_t(0x80040000u) + 6, u"invalid session id: the browser has gone", u"WebDriver");
        if (name == u"Url") return Variant(u"https://127.0.0.1/singlewindow/login");
        if (name == u"FindElementsById") {
            auto all = vb::List::create();
            all->add(Variant(vb::ObjectRef(this)));
            return Variant(all);
        }
        if (name == u"FindElementById") {
            lastId_ = vb::CStr(args[0]);
            return Variant(vb::ObjectRef(this));  // the elements are the driver itself
        }
        if (name == u"Click" && lastId_ == u"loginbutton") dead_ = true;
        if (name == u"IsSelected") return Variant(true);
        return Variant();
    }

private:
    bool dead_ = false;
    vb::String lastId_;
};

TEST(CardLoginSession, ASessionThatDiesAtTheLoginIsNoLogin) {
    webdriver::testing::FixtureSingleWindowHost singleWindow;
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock installed(clock);
    cd() = Variant(vb::ObjectRef(new DyingDriver));
    EXPECT_FALSE(myHTMLBrowser().set_cd仅登录(Variant(u"singlewindow"), 0));
    cd() = Variant::nothing();
}

}  // namespace
}  // namespace qm
