// The driver objects of chrome_driver.h over a session (session.h): ChromeDriver, By, the
// WebElement's members, and the small helper objects (Window, Alert, Manage, cookies).
#include "lib/webdriver/chrome_driver.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "lib/environment/my_class_environment.h"
#include "lib/webdriver/session.h"
#include "lib/webdriver/values.h"
#include "platform/clock.h"
#include "platform/com.h"
#include "platform/paths.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/error.h"
#include "runtime/list.h"
#include "runtime/members.h"
#include "runtime/resume.h"

namespace qm::webdriver {

namespace {

using vb::Args;
using vb::CallKind;
using vb::Variant;

// Defaults of the members' time-outs.
constexpr uint32_t kDefaultFindMs = 3000;
// Default for Get: a load may take up to a minute before it times out.
constexpr uint32_t kDefaultLoadMs = 60000;
// Pause between attempts in poll, cut short near the deadline.
constexpr uint32_t kPollMs = 20;

// A time-out argument: Missing, Empty or negative gives the default.
uint32_t timeoutArg(Args args, size_t i, uint32_t fallback) {
    // Worked: 250 gives 250 ms; -1 gives the fallback; 5e9 is clamped to 4000000000 so that it
    // fits in uint32_t.
    const Variant& v = vb::argAt(args, i);
    if (v.isMissing() || v.isEmpty()) return fallback;
    const double ms = vb::CDbl(v);
    // Written as !(ms >= 0) so that a NaN, which fails every comparison, also takes the fallback.
    if (!(ms >= 0)) return fallback;
    return ms > 4e9 ? 4000000000u : uint32_t(ms);
}

// Whether a failing wait raises: true unless the caller passes a value, which is converted with
// CBool.
bool raiseArg(Args args, size_t i) {
    const Variant& v = vb::argAt(args, i);
    return v.isMissing() || v.isEmpty() ? true : vb::CBool(v);
}

// Polls `attempt` until it answers true or `timeoutMs` has passed on the wait clock; it is
// tried at least once, and once more at the end.
template <class F>
bool poll(uint32_t timeoutMs, F attempt) {
    platform::WaitClock& clock = platform::waitClock();
    const uint32_t start = clock.tick();
    for (;;) {
        if (attempt()) return true;
        // Worked with timeoutMs 50 and every attempt failing: tries at 0, 20 and 40, then sleeps
        // min(20, 10) = 10, tries once more at 50, and there passed >= 50 returns false. With
        // timeoutMs 0 it tries once.
        const uint32_t passed = platform::elapsed(start, clock.tick());
        if (passed >= timeoutMs) return false;
        clock.sleep(std::min(kPollMs, timeoutMs - passed));
    }
}

// A CSS attribute selector's quoted value: quotes and backslashes escaped, line breaks as
// code points.
vb::String cssString(vb::StringView value) {
    vb::String out = u"\"";
    for (char16_t c : value) {
        if (c == u'"' || c == u'\\') {
            out.push_back(u'\\');
            out.push_back(c);
        } else if (c < 0x20 || c == 0x7F) {
            static const char16_t hex[] = u"0123456789abcdef";
            out.push_back(u'\\');
            // The high digit is written only for codes of 16 and above; below that one digit
            // suffices.
            if (c >= 16) out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
            out.push_back(u' ');
        } else {
            out.push_back(c);
        }
    }
    out.push_back(u'"');
    return out;
}

// ---- small objects -------------------------------------------------------------------------

class By final : public vb::Object {
public:
    // Holds a locator strategy and value; WaitNotElement reads them back through strategy() and
    // value().
    By(vb::String strategy, vb::String value) : strategy_(std::move(strategy)), value_(std::move(value)) {}
    vb::String typeName() const override { return u"By"; }
    // ID and Css each answer a new By instead of changing this one, so the empty By from newBy
    // serves as a factory.
    Variant invoke(vb::StringView name, CallKind kind, Args args) override {
        static const vb::MemberTable<By> members = vb::MemberTable<By>()
            .add(u"ID", [](By&, CallKind, Args a) {
                // The id is quoted by cssString into an attribute selector, so it matches exactly;
                // for example, a b gives [id="a b"].
                return Variant(vb::ObjectRef(new By(u"css selector", u"[id=" + cssString(vb::CStr(vb::argAt(a, 0))) + u"]")));
            })
            .add(u"Css", [](By&, CallKind, Args a) {
                return Variant(vb::ObjectRef(new By(u"css selector", vb::CStr(vb::argAt(a, 0)))));
            });
        return members.dispatch(*this, name, kind, args);
    }
    const vb::String& strategy() const { return strategy_; }
    const vb::String& value() const { return value_; }

private:
    vb::String strategy_, value_;
};

// An object that answers a fixed set of members over the session.
class Helper final : public vb::Object {
public:
    using Fn = std::function<Variant(Session&, vb::StringView, Args)>;
    Helper(vb::String type, vb::Ref<Session> session, std::vector<vb::String> names, Fn fn)
        : type_(std::move(type)), session_(std::move(session)), names_(std::move(names)), fn_(std::move(fn)) {}
    vb::String typeName() const override { return type_; }
    // Names match without regard to case, and fn_ receives the name as stored in names_, so it may
    // compare with ==.
    Variant invoke(vb::StringView name, CallKind, Args args) override {
        for (const vb::String& n : names_)
            if (vb::equalsIgnoreCase(n, name)) return fn_(*session_, n, args);
        vb::raiseNoSuchMember(name);
    }

private:
    vb::String type_;
    vb::Ref<Session> session_;
    std::vector<vb::String> names_;
    Fn fn_;
};

// Captures name and value by copy; Name and Value answer without a command, and the one other
// listed member, Delete, removes the cookie of that name.
vb::ObjectRef cookieObject(vb::Ref<Session> session, vb::String name, Variant value) {
    return vb::ObjectRef(new Helper(u"Cookie", std::move(session), {u"Delete", u"Name", u"Value"},
                                    [name, value](Session& s, vb::StringView member, Args) -> Variant {
                                        if (member == u"Name") return Variant(name);
                                        if (member == u"Value") return value;
                                        // The name is percent-encoded as a single path segment.
                                        s.command("DELETE", "/cookie/" + percentEncode(vb::toUtf8(name)));
                                        return Variant();
                                    }));
}

// Maps each member, matched without case, to one command on the element's path; IsSelected and
// IsDisplayed pass the answer through CBool, and Id answers without a command.
Variant elementMember(WebElement& e, vb::StringView name, Args args) {
    Session& s = e.session();
    if (vb::equalsIgnoreCase(name, u"Click")) return s.command("POST", e.path("click"));
    if (vb::equalsIgnoreCase(name, u"Clear")) return s.command("POST", e.path("clear"));
    if (vb::equalsIgnoreCase(name, u"SendKeys"))
        return s.command("POST", e.path("value"), Variant(dict({{u"text", Variant(vb::CStr(vb::argAt(args, 0)))}})));
    if (vb::equalsIgnoreCase(name, u"IsSelected")) return Variant(vb::CBool(s.command("GET", e.path("selected"))));
    if (vb::equalsIgnoreCase(name, u"IsDisplayed")) return Variant(vb::CBool(s.command("GET", e.path("displayed"))));
    // Reads the live value property, not the attribute.
    if (vb::equalsIgnoreCase(name, u"Value")) return s.command("GET", e.path("property/value"));
    if (vb::equalsIgnoreCase(name, u"Text")) return s.command("GET", e.path("text"));
    if (vb::equalsIgnoreCase(name, u"TagName")) return s.command("GET", e.path("name"));
    if (vb::equalsIgnoreCase(name, u"Id")) return Variant(e.id());
    if (vb::equalsIgnoreCase(name, u"Attribute"))
        return s.command("GET", e.path("attribute/" + percentEncode(vb::toUtf8(vb::CStr(vb::argAt(args, 0))))));
    vb::raiseNoSuchMember(name);
}

// ---- the driver ----------------------------------------------------------------------------

class ChromeDriver final : public vb::Object {
public:
    // The session is made here but starts only in start(); options and capabilities gather in two
    // dictionaries until then.
    explicit ChromeDriver(std::shared_ptr<const DriverOptions> options)
        : session_(new Session(std::move(options))), chromeOptions_(vb::Dictionary::create()),
          capabilities_(vb::Dictionary::create()) {}
    vb::String typeName() const override { return u"ChromeDriver"; }
    Variant invoke(vb::StringView name, CallKind kind, Args args) override;

    Session& session() { return *session_; }

    // Names in the list, matched without case, go into goog:chromeOptions under the listed
    // spelling; any other name becomes a top-level capability. Values pass through toWire, with no
    // value treated as an element.
    void setCapability(const vb::String& name, const Variant& value) {
        static const char16_t* const chromeOption[] = {u"debuggerAddress", u"binary", u"args", u"prefs",
                                                       u"excludeSwitches", u"detach", u"extensions"};
        for (const char16_t* o : chromeOption)
            if (vb::equalsIgnoreCase(name, o)) {
                chromeOptions_->setItem(Variant(vb::StringView(o)), toWire(value, noElements));
                return;
            }
        capabilities_->setItem(Variant(name), toWire(value, noElements));
    }

    // Builds the new-session request. With a debuggerAddress the session attaches to that port and
    // the args stay as given; otherwise args gather the caller's, then the profile folder, then
    // the configured browser switches.
    void start() {
        std::optional<uint16_t> attachPort;
        if (const Variant* address = chromeOptions_->find(Variant(u"debuggerAddress"))) {
            const vb::String text = vb::CStr(*address);
            const size_t colon = text.rfind(u':');
            const vb::String host = colon == vb::String::npos ? vb::String() : text.substr(0, colon);
            const double port = colon == vb::String::npos ? 0 : vb::Val(vb::StringView(text).substr(colon + 1));
            if (!(host == u"127.0.0.1" || vb::equalsIgnoreCase(host, u"localhost")) || port < 1 || port > 65535)
                fail("invalid argument", "the debugger address must be 127.0.0.1:<port>");
            // The range check above makes this conversion fit; a fractional port is cut to its
            // whole part.
            attachPort = uint16_t(port);
        }
        auto options = vb::Dictionary::create();
        // The stored options are copied, so building args here leaves chromeOptions_ unchanged.
        for (const auto& e : *chromeOptions_) options->add(e.key, e.item);
        if (!attachPort) {
            auto argsList = vb::Collection::create();
            if (const Variant* given = options->find(Variant(u"args")))
                if (auto* c = dynamic_cast<vb::Collection*>(given->objectPtr()))
                    for (int32_t i = 1; i <= c->count(); ++i) argsList->add(c->item(Variant(i)));
            if (!profile_.empty())
                argsList->add(Variant(u"--user-data-dir=" + vb::String(platform::toNative(profile_).u16string())));
            for (const vb::String& s : session_->options().browserSwitches) argsList->add(Variant(s));
            options->setItem(Variant(u"args"), Variant(argsList));
        }
        auto always = vb::Dictionary::create();
        always->add(Variant(u"browserName"), Variant(u"chrome"));
        // With pageLoadStrategy none, navigation returns at once, and get waits for the load
        // itself.
        always->add(Variant(u"pageLoadStrategy"), Variant(u"none"));
        // The caller's capabilities are set after the defaults, so they can replace browserName or
        // pageLoadStrategy, while goog:chromeOptions is always the merged dictionary.
        for (const auto& e : *capabilities_) always->setItem(e.key, e.item);
        always->setItem(Variant(u"goog:chromeOptions"), Variant(options));
        session_->start(Variant(dict({{u"alwaysMatch", Variant(always)}})), attachPort);
    }

    // Finds elements by a strategy; one element raises "no such element" (or gives Nothing).
    Variant find(const vb::String& using_, const vb::String& value, uint32_t timeoutMs, bool raise) {
        Variant found;
        // The same request body serves every attempt.
        const auto body = Variant(dict({{u"using", Variant(using_)}, {u"value", Variant(value)}}));
        const bool ok = poll(timeoutMs, [&] {
            try {
                found = session_->command("POST", "/element", body);
                return true;
            } catch (const vb::Error& e) {
                // "no such element" only means not yet: any other failure ends the wait.
                if (e.number() != kDriverErrorBase + 7) throw;
                return false;
            }
        });
        if (ok) return found;
        if (raise) fail("no such element", "no element matches " + vb::toUtf8(value));
        return Variant::nothing();
    }
    // Polls until the answer is a non-empty list or the time is up, so with the default of 0 it
    // asks once. Errors pass through unchanged, and an answer that is not a list becomes an empty
    // List.
    Variant findAll(const vb::String& using_, const vb::String& value, uint32_t timeoutMs) {
        Variant found;
        const auto body = Variant(dict({{u"using", Variant(using_)}, {u"value", Variant(value)}}));
        poll(timeoutMs, [&] {
            found = session_->command("POST", "/elements", body);
            auto* l = dynamic_cast<vb::List*>(found.objectPtr());
            return l && l->count() > 0;
        });
        if (!dynamic_cast<vb::List*>(found.objectPtr())) found = Variant(vb::List::create());
        return found;
    }

    // Runs the script synchronously in the page; scriptArguments converts the arguments, looking
    // element ids up in the session so that WebElements reach the page as elements.
    Variant executeScript(const Variant& script, const Variant& args) {
        const Variant body = Variant(dict({{u"script", Variant(vb::CStr(script))},
                                            {u"args", scriptArguments(args, noElementsOf())}}));
        return session_->command("POST", "/execute/sync", body);
    }

    Variant get(const vb::String& url, uint32_t timeoutMs, bool raise) {
        // With the load strategy "none" the old document answers until the new one
        // commits: it is marked first, and the load is complete when an unmarked document
        // (or the same one at the address asked, for a move within the page) is complete.
        // No document to mark (an alert, a closed window) leaves the load to be watched
        // all the same.
        vb::resume([&] { executeScript(Variant(u"document.__qmLeaving = true"), Variant::missing()); });
        session_->command("POST", "/url", Variant(dict({{u"url", Variant(url)}})));
        const bool complete = poll(timeoutMs, [&] {
            const Variant state = executeScript(
                Variant(u"return (document.__qmLeaving !== true || location.href === arguments[0])"
                        u" && document.readyState === 'complete'"),
                Variant(url));
            return state.isBoolean() && state.boolean();
        });
        // Without raise, a time-out answers False instead.
        if (!complete && raise) fail("timeout", "the page did not load within " + std::to_string(timeoutMs) + " ms");
        return Variant(complete);
    }

    // First looks for a window whose handle equals name, then visits each window to compare
    // window.name. When nothing matches it returns to the starting window, and poll repeats this
    // until the time-out.
    Variant switchToWindowByName(const vb::String& name, uint32_t timeoutMs, bool raise) {
        const bool ok = poll(timeoutMs, [&] {
            const Variant handles = session_->command("GET", "/window/handles");
            auto* list = dynamic_cast<vb::List*>(handles.objectPtr());
            if (!list) return false;
            for (const Variant& h : *list)
                if (h.isString() && h.str() == name) {
                    session_->command("POST", "/window", Variant(dict({{u"handle", h}})));
                    return true;
                }
            // The current window, to come back to; none when it was closed.
            const Variant current = vb::valueOr([&] { return session_->command("GET", "/window"); }, Variant());
            for (const Variant& h : *list) {
                bool named = false;
                // A window that went away meanwhile is passed over.
                vb::resume([&] {
                    session_->command("POST", "/window", Variant(dict({{u"handle", h}})));
                    const Variant n = executeScript(Variant(u"return window.name"), Variant::missing());
                    named = n.isString() && n.str() == name;
                });
                // On a match the session stays on that window.
                if (named) return true;
            }
            // Restores the starting window so that a failed attempt leaves the focus where it was.
            if (current.isString()) session_->command("POST", "/window", Variant(dict({{u"handle", current}})));
            return false;
        });
        if (!ok && raise) fail("no such window", "no window is named " + vb::toUtf8(name));
        return Variant(ok);
    }

    // Accepts an element, a number passed through CLng as a frame index, or a text matched by
    // script against the name or id of each iframe and frame.
    Variant switchToFrame(const Variant& id, uint32_t timeoutMs, bool raise) {
        if (id.isEmpty() || id.isMissing() || id.isNull() || id.isNothing())
            fail("no such frame", "no frame given");
        Variant target;
        if (elementIdOf(id)) {
            target = id;
        } else if (id.isNumber()) {
            target = Variant(vb::CLng(id));
        } else {
            const vb::String name = vb::CStr(id);
            const bool found = poll(timeoutMs, [&] {
                target = executeScript(Variant(u"var n = arguments[0], fs = document.querySelectorAll('iframe,frame');"
                                               u"for (var i = 0; i < fs.length; i++)"
                                               u" if (fs[i].name === n || fs[i].id === n) return fs[i];"
                                               u"return null;"),
                                       Variant(name));
                // The script answers the element or null; only an object counts as found.
                return target.isObject();
            });
            if (!found) {
                if (raise) fail("no such frame", "no frame is named " + vb::toUtf8(name));
                return Variant(false);
            }
        }
        // An element becomes its element reference and a number stays an index.
        const Variant wire = toWire(target, noElementsOf());
        session_->command("POST", "/frame", Variant(dict({{u"id", wire}})));
        return Variant(true);
    }

    Variant switchToAlert(uint32_t timeoutMs, bool raise) {
        // An alert counts as open once its text can be read.
        const bool open = poll(timeoutMs, [&] {
            try {
                session_->command("GET", "/alert/text");
                return true;
            } catch (const vb::Error& e) {
                // "no such alert" only means not yet: any other failure ends the wait.
                if (e.number() != kDriverErrorBase + 27) throw;
                return false;
            }
        });
        if (!open) {
            if (raise) fail("no such alert", "no alert is open");
            return Variant::nothing();
        }
        // The helper holds the session, not one alert, so each member acts on whatever alert is
        // open when it is called.
        return Variant(vb::ObjectRef(new Helper(
            u"Alert", vb::Ref<Session>(session_), {u"Accept", u"Dismiss", u"Text", u"SendKeys"},
            [](Session& s, vb::StringView member, Args a) -> Variant {
                if (member == u"Accept") return s.command("POST", "/alert/accept");
                if (member == u"Dismiss") return s.command("POST", "/alert/dismiss");
                if (member == u"Text") return s.command("GET", "/alert/text");
                // Any member not named above is SendKeys, the last one in the list.
                return s.command("POST", "/alert/text", Variant(dict({{u"text", Variant(vb::CStr(vb::argAt(a, 0)))}})));
            })));
    }

    // Runs the script until it answers something other than Empty or False, so 0, Null or an empty
    // string count as an answer. The last answer is returned, and a time-out always raises.
    Variant waitForScript(const Variant& script, const Variant& args, uint32_t timeoutMs) {
        Variant result;
        const bool ok = poll(timeoutMs, [&] {
            result = executeScript(script, args);
            return !(result.isEmpty() || (result.isBoolean() && !result.boolean()));
        });
        if (!ok) fail("timeout", "the script did not answer within " + std::to_string(timeoutMs) + " ms");
        return result;
    }

    Variant waitNotElement(const Variant& by, uint32_t timeoutMs) {
        auto* b = dynamic_cast<By*>(by.objectPtr());
        // Needs a By made by its ID or Css member; anything else raises at once.
        if (!b) fail("invalid argument", "WaitNotElement needs a By");
        const bool gone = poll(timeoutMs, [&] {
            // findAll with 0 asks once per attempt, and poll supplies the waiting.
            const Variant all = findAll(b->strategy(), b->value(), 0);
            auto* l = dynamic_cast<vb::List*>(all.objectPtr());
            return !l || l->count() == 0;
        });
        if (!gone) fail("timeout", "the element is still there after " + std::to_string(timeoutMs) + " ms");
        return Variant();
    }

    // With a name, answers one Cookie object for it without asking the browser, its Value left
    // Empty. Without a name, lists every cookie the browser reports; an entry missing its name or
    // value gives an empty string or Empty.
    static Variant cookies(vb::Ref<Session> s, const Variant& name) {
        if (!name.isMissing()) return Variant(cookieObject(s, vb::CStr(name), Variant()));
        auto list = vb::List::create();
        const Variant all = s->command("GET", "/cookie");
        if (auto* l = dynamic_cast<vb::List*>(all.objectPtr()))
            for (const Variant& c : *l)
                if (auto* d = dynamic_cast<vb::Dictionary*>(c.objectPtr())) {
                    const Variant* n = d->find(Variant(u"name"));
                    const Variant* v = d->find(Variant(u"value"));
                    list->add(Variant(cookieObject(s, n ? vb::CStr(*n) : vb::String(), v ? *v : Variant())));
                }
        return Variant(list);
    }

    // Set by SetProfile and read by start() as --user-data-dir in native path form; when empty, no
    // switch is added.
    vb::String profile_;

private:
    // Converter that treats no value as an element, used for capabilities.
    static std::optional<vb::String> noElements(const Variant&) { return std::nullopt; }
    std::optional<vb::String> elementIdOf(const Variant& v) const { return session_->elementIdOf(v); }
    // Converter that looks element ids up in the session; it captures the raw session pointer and
    // so depends on that session staying alive.
    ElementId noElementsOf() const {
        return [s = session_.get()](const Variant& v) { return s->elementIdOf(v); };
    }

    vb::Ref<Session> session_;
    vb::Ref<vb::Dictionary> chromeOptions_;
    vb::Ref<vb::Dictionary> capabilities_;
};

Variant ChromeDriver::invoke(vb::StringView name, CallKind kind, Args args) {
    using D = ChromeDriver;
    // The table is built once on the first call and shared by every driver; each lambda unpacks
    // the arguments for one member.
    static const vb::MemberTable<D> members = [] {
        vb::MemberTable<D> t;
        t.add(u"SetCapability", [](D& d, CallKind, Args a) {
            d.setCapability(vb::CStr(vb::argAt(a, 0)), vb::argAt(a, 1));
            return Variant();
        });
        t.add(u"SetProfile", [](D& d, CallKind, Args a) {
            d.profile_ = vb::CStr(vb::argAt(a, 0));
            return Variant();
        });
        t.add(u"Start", [](D& d, CallKind, Args) {
            d.start();
            return Variant();
        });
        t.add(u"Quit", [](D& d, CallKind, Args) {
            d.session().quit();
            return Variant();
        });
        t.add(u"Get", [](D& d, CallKind, Args a) {
            // The optional second and third arguments are the time-out and the raise switch.
            return d.get(vb::CStr(vb::argAt(a, 0)), timeoutArg(a, 1, kDefaultLoadMs), raiseArg(a, 2));
        });
        t.add(u"Url", [](D& d, CallKind, Args) { return d.session().command("GET", "/url"); });
        t.add(u"Title", [](D& d, CallKind, Args) { return d.session().command("GET", "/title"); });
        t.add(u"Window", [](D& d, CallKind, Args) {
            // Maximize goes to its own command; the one other member, SetSize, sends its two
            // arguments as width and height.
            return Variant(vb::ObjectRef(new Helper(u"Window", vb::Ref<Session>(&d.session()), {u"Maximize", u"SetSize"},
                                                    [](Session& s, vb::StringView member, Args a) -> Variant {
                                                        if (member == u"Maximize")
                                                            return s.command("POST", "/window/maximize");
                                                        return s.command(
                                                            "POST", "/window/rect",
                                                            Variant(dict({{u"width", Variant(vb::CLng(vb::argAt(a, 0)))},
                                                                          {u"height", Variant(vb::CLng(vb::argAt(a, 1)))}})));
                                                    })));
        });
        t.add(u"Windows", [](D& d, CallKind, Args) {
            return Variant(vb::ObjectRef(new Helper(u"Windows", vb::Ref<Session>(&d.session()), {u"Count"},
                                                    [](Session& s, vb::StringView, Args) -> Variant {
                                                        const Variant h = s.command("GET", "/window/handles");
                                                        auto* l = dynamic_cast<vb::List*>(h.objectPtr());
                                                        // Count answers 0 when the handles answer is not a
                                                        // list.
                                                        return Variant(l ? l->count() : 0);
                                                    })));
        });
        t.add(u"SwitchToWindowByName", [](D& d, CallKind, Args a) {
            return d.switchToWindowByName(vb::CStr(vb::argAt(a, 0)), timeoutArg(a, 1, kDefaultFindMs), raiseArg(a, 2));
        });
        t.add(u"SwitchToFrame", [](D& d, CallKind, Args a) {
            return d.switchToFrame(vb::argAt(a, 0), timeoutArg(a, 1, kDefaultFindMs), raiseArg(a, 2));
        });
        t.add(u"SwitchToParentFrame", [](D& d, CallKind, Args) { return d.session().command("POST", "/frame/parent"); });
        t.add(u"SwitchToDefaultContent", [](D& d, CallKind, Args) {
            // A null id returns to the top-level document.
            return d.session().command("POST", "/frame", Variant(dict({{u"id", Variant(vb::null)}})));
        });
        t.add(u"SwitchToAlert", [](D& d, CallKind, Args a) {
            return d.switchToAlert(timeoutArg(a, 0, kDefaultFindMs), raiseArg(a, 1));
        });
        t.add(u"ExecuteScript", [](D& d, CallKind, Args a) { return d.executeScript(vb::argAt(a, 0), vb::argAt(a, 1)); });
        t.add(u"WaitForScript", [](D& d, CallKind, Args a) {
            return d.waitForScript(vb::argAt(a, 0), vb::argAt(a, 1), timeoutArg(a, 2, kDefaultFindMs));
        });
        // Sleeps on the same wait clock as poll; a missing or negative value sleeps 0.
        t.add(u"Wait", [](D&, CallKind, Args a) {
            platform::waitClock().sleep(timeoutArg(a, 0, 0));
            return Variant();
        });
        t.add(u"FindElementById", [](D& d, CallKind, Args a) {
            // The id is quoted into an attribute selector, as By's ID member does.
            return d.find(u"css selector", u"[id=" + cssString(vb::CStr(vb::argAt(a, 0))) + u"]",
                          timeoutArg(a, 1, kDefaultFindMs), raiseArg(a, 2));
        });
        t.add(u"FindElementByCss", [](D& d, CallKind, Args a) {
            return d.find(u"css selector", vb::CStr(vb::argAt(a, 0)), timeoutArg(a, 1, kDefaultFindMs), raiseArg(a, 2));
        });
        t.add(u"FindElementByLinkText", [](D& d, CallKind, Args a) {
            return d.find(u"link text", vb::CStr(vb::argAt(a, 0)), timeoutArg(a, 1, kDefaultFindMs), raiseArg(a, 2));
        });
        t.add(u"FindElementByPartialLinkText", [](D& d, CallKind, Args a) {
            return d.find(u"partial link text", vb::CStr(vb::argAt(a, 0)), timeoutArg(a, 1, kDefaultFindMs),
                          raiseArg(a, 2));
        });
        // The plural finds default to no wait and never raise; an empty List means none.
        t.add(u"FindElementsById", [](D& d, CallKind, Args a) {
            return d.findAll(u"css selector", u"[id=" + cssString(vb::CStr(vb::argAt(a, 0))) + u"]",
                             timeoutArg(a, 1, 0));
        });
        t.add(u"FindElementsByCss", [](D& d, CallKind, Args a) {
            return d.findAll(u"css selector", vb::CStr(vb::argAt(a, 0)), timeoutArg(a, 1, 0));
        });
        t.add(u"WaitNotElement", [](D& d, CallKind, Args a) {
            return d.waitNotElement(vb::argAt(a, 0), timeoutArg(a, 1, kDefaultFindMs));
        });
        t.add(u"Manage", [](D& d, CallKind, Args) {
            return Variant(vb::ObjectRef(new Helper(u"Manage", vb::Ref<Session>(&d.session()), {u"Cookies"},
                                                    [](Session& s, vb::StringView, Args a) -> Variant {
                                                        return cookies(vb::Ref<Session>(&s), vb::argAt(a, 0));
                                                    })));
        });
        return t;
    }();
    return members.dispatch(*this, name, kind, args);
}

}  // namespace

// Every element member goes through elementMember, which ignores the call kind.
Variant WebElement::invoke(vb::StringView name, CallKind, Args args) { return elementMember(*this, name, args); }

vb::ObjectRef newChromeDriver(std::shared_ptr<const DriverOptions> options) {
    return vb::ObjectRef(new ChromeDriver(std::move(options)));
}

// An empty By whose ID and Css members make the real locators.
vb::ObjectRef newBy() { return vb::ObjectRef(new By(u"", u"")); }

void registerDriverClasses(DriverOptions options) {
    // One shared copy of the options backs every ChromeDriver the factory makes.
    auto shared = std::make_shared<const DriverOptions>(std::move(options));
    platform::registerFactory(u"Selenium.ChromeDriver", [shared] { return newChromeDriver(shared); });
    platform::registerFactory(u"Selenium.By", [] { return newBy(); });
}

DriverOptions defaultDriverOptions() {
    DriverOptions o;
    // The path is worked out when asked, from the folder get_常用App安装路径(2) answers. An empty folder
    // gives an empty path; otherwise a backslash is added if missing, so C:\Apps gives
    // C:\Apps\chromedriver.exe.
    o.chromedriverPath = [] {
        vb::String folder = vb::CStr(myClassEnvironment().get_常用App安装路径(2));
        if (folder.empty()) return vb::String();
        if (folder.back() != u'\\') folder.push_back(u'\\');
        return folder + u"chromedriver.exe";
    };
    return o;
}

uint16_t driverServicePort(const vb::Object& driver) {
    // Answers 0 for any object that is not a ChromeDriver; const_cast is needed because session()
    // is not const.
    auto* d = dynamic_cast<const ChromeDriver*>(&driver);
    return d ? const_cast<ChromeDriver*>(d)->session().servicePort() : 0;
}

vb::String driverSessionId(const vb::Object& driver) {
    // Answers an empty string for any object that is not a ChromeDriver.
    auto* d = dynamic_cast<const ChromeDriver*>(&driver);
    return d ? const_cast<ChromeDriver*>(d)->session().sessionId() : vb::String();
}

}  // namespace qm::webdriver
