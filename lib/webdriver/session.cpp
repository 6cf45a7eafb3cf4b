// The driver's session with chromedriver (session.h): the errors of the wire protocol, the
// service program's start and end, and the W3C session's commands.
#include "lib/webdriver/session.h"

#include <algorithm>

#include "lib/webdriver/values.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "platform/loopback.h"
#include "platform/processes.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/resume.h"

namespace qm::webdriver {

namespace {

using vb::Variant;

// A new session waits out chromedriver's 60-s browser start.
constexpr uint32_t kNewSessionMs = 75000;
constexpr uint32_t kServiceStartMs = 20000;
constexpr uint32_t kServicePollMs = 2;

// The JSON wire protocol's status of a W3C error code; 13 (unknown error) for any other.
int32_t wireStatus(std::string_view code) {
    static const std::pair<std::string_view, int32_t> table[] = {
        {"invalid session id", 6},  {"no such element", 7},       {"no such frame", 8},
        {"unknown command", 9},     {"stale element reference", 10}, {"element not visible", 11},
        {"invalid element state", 12}, {"unknown error", 13},     {"element not interactable", 15},
        {"javascript error", 17},   {"timeout", 21},              {"no such window", 23},
        {"invalid cookie domain", 24}, {"unable to set cookie", 25}, {"unexpected alert open", 26},
        {"no such alert", 27},      {"script timeout", 28},       {"invalid selector", 32},
        {"session not created", 33}, {"move target out of bounds", 34}, {"invalid argument", 61},
        {"no such cookie", 62},     {"element click intercepted", 64},
    };
    for (const auto& [name, status] : table)
        if (name == code) return status;
    return 13;
}

// Whether a browser's DevTools answer on the port: its /json/version names the socket to
// debug it through.
bool devToolsAnswers(uint16_t port) {
    if (!platform::loopbackPortAccepts(port, 300)) return false;
    WireClient probe(port);
    const WireReply r = probe.exchange("GET", "/json/version", "", 500);
    if (!r.received || r.status != 200) return false;
    const Variant tree = readJson(r.body);
    auto* d = dynamic_cast<vb::Dictionary*>(tree.objectPtr());
    return d && d->find(Variant(u"webSocketDebuggerUrl")) != nullptr;
}

}  // namespace

[[noreturn]] void fail(std::string_view code, std::string_view message) {
    std::string text(code);
    // chromedriver's messages often start with the code already.
    if (message.starts_with(text + ": ")) message.remove_prefix(text.size() + 2);
    if (!message.empty()) text.append(": ").append(message);
    vb::raise(kDriverErrorBase + wireStatus(code), vb::fromUtf8(text), u"WebDriver");
}

std::string percentEncode(std::string_view utf8) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : utf8) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

vb::Ref<vb::Dictionary> dict(std::initializer_list<std::pair<vb::StringView, Variant>> members) {
    auto d = vb::Dictionary::create();
    for (const auto& [k, v] : members) d->add(Variant(k), v);
    return d;
}

Variant Session::makeElement(const vb::String& id) {
    return Variant(vb::ObjectRef(new WebElement(vb::Ref<Session>(this), id)));
}

std::optional<vb::String> Session::elementIdOf(const Variant& v) const {
    if (auto* e = dynamic_cast<WebElement*>(v.objectPtr())) return e->id();
    return std::nullopt;
}

Variant Session::raw(std::string_view method, const std::string& fullPath, const Variant& body, uint32_t boundMs) {
    const std::string text = body.isMissing() ? std::string() : writeJson(body);
    const std::string sent = (method == "POST" && text.empty()) ? std::string("{}") : text;
    WireReply reply = wire_.exchange(method, fullPath, sent, boundMs);
    if (!reply.received) fail("unknown error", "chromedriver did not answer " + fullPath + " (" + reply.failure + ")");
    const Variant tree = readJson(reply.body);
    auto* root = dynamic_cast<vb::Dictionary*>(tree.objectPtr());
    if (!root) fail("unknown error", "chromedriver's reply is no JSON object (HTTP " + std::to_string(reply.status) + ")");
    const Variant* value = root->find(Variant(u"value"));
    const Variant v = value ? *value : Variant();
    if (reply.status != 200) {
        std::string code = "unknown error", message;
        if (auto* e = dynamic_cast<vb::Dictionary*>(v.objectPtr())) {
            if (const Variant* c = e->find(Variant(u"error")); c && c->isString()) code = vb::toUtf8(c->str());
            if (const Variant* m = e->find(Variant(u"message")); m && m->isString()) message = vb::toUtf8(m->str());
        }
        fail(code, message);
    }
    return fromWire(v, [this](const vb::String& id) { return makeElement(id); });
}

Variant Session::command(std::string_view method, std::string_view path, const Variant& body, uint32_t boundMs) {
    if (!started()) fail("invalid session id", "the driver has not been started");
    const std::string full = "/session/" + percentEncode(vb::toUtf8(sessionId_)) + std::string(path);
    return raw(method, full, body, boundMs + kMarginMs);
}

bool Session::startService() {
    const vb::String program = options_->chromedriverPath ? options_->chromedriverPath() : vb::String();
    if (program.empty()) return false;
    const size_t slash = program.find_last_of(u"\\/");
    serviceImage_ = slash == vb::String::npos ? program : program.substr(slash + 1);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::optional<uint16_t> port = platform::pickFreeLoopbackPort();
        if (!port) return false;
        platform::LaunchRequest request;
        request.program = program;
        request.arguments = {u"--port=" + vb::fromUtf8(std::to_string(*port))};
        request.windowStyle = platform::kWindowHidden;
        const platform::LaunchResult launched = platform::launch(request);
        if (!launched.started) return false;
        serviceId_ = launched.processId;
        serviceRunning_ = true;
        wire_.setPort(*port);
        // Ready when /status says so; a port that answers something else is taken by
        // another program, and the start is tried once more on another.
        bool ready = false, taken = false;
        // chromedriver starts in real time whatever clock the waits use, and half a poll's
        // interval on average adds to every Start: its port is asked every 2 ms.
        const uint32_t begin = platform::tickCount();
        const auto untilReady = [&] {
            if (!platform::loopbackPortAccepts(*port, 500)) return false;
            WireReply r = wire_.exchange("GET", "/status", "", 2000);
            const Variant tree = r.received ? readJson(r.body) : Variant();
            auto* root = dynamic_cast<vb::Dictionary*>(tree.objectPtr());
            const Variant* value = root ? root->find(Variant(u"value")) : nullptr;
            auto* v = value ? dynamic_cast<vb::Dictionary*>(value->objectPtr()) : nullptr;
            const Variant* isReady = v ? v->find(Variant(u"ready")) : nullptr;
            if (isReady && isReady->isBoolean()) {
                ready = isReady->boolean();
                return ready;
            }
            taken = true;
            return true;
        };
        while (!untilReady() && platform::elapsedSince(begin) < kServiceStartMs) platform::sleep(kServicePollMs);
        if (ready) return true;
        stopService();
        if (!taken) return false;
    }
    return false;
}

void Session::stopService() {
    if (!serviceRunning_) return;
    serviceRunning_ = false;
    // chromedriver ends itself on /shutdown; a program that does not is ended by its id (one
    // started through a script under Wine has none, and its script bounds its life).
    wire_.exchange("GET", "/shutdown", "", 2000);
    wire_.disconnect();
    // Gone when its port refuses (and, where its id is known, when it is no longer listed).
    const uint32_t start = platform::tickCount();
    while (platform::elapsedSince(start) < 2000 && platform::loopbackPortAccepts(wire_.port(), 100)) platform::sleep(20);
    if (serviceId_ != 0) {
        while (platform::elapsedSince(start) < 3000) {
            bool alive = false;
            if (auto list = platform::systemProcesses().snapshot({false, false}))
                for (const auto& p : *list) alive = alive || p.id == serviceId_;
            if (!alive) break;
            platform::sleep(20);
        }
        platform::systemProcesses().end(serviceId_, serviceImage_);
    }
    serviceId_ = 0;
    wire_.setPort(0);
}

void Session::start(const Variant& capabilities, std::optional<uint16_t> attachPort) {
    quit();
    if (attachPort) {
        // chromedriver takes 60 s to give up on an address where no browser answers; the
        // address is asked first, briefly, in real time.
        const uint32_t start = platform::tickCount();
        bool answers = false;
        for (;;) {
            answers = devToolsAnswers(*attachPort);
            const uint32_t passed = platform::elapsedSince(start);
            if (answers || passed >= options_->attachWaitMs) break;
            platform::sleep(std::min<uint32_t>(50, options_->attachWaitMs - passed));
        }
        if (!answers)
            fail("session not created",
                 "cannot connect to chrome at 127.0.0.1:" + std::to_string(*attachPort) + " (no browser answers)");
    }
    if (!startService()) fail("session not created", "chromedriver could not be started");
    try {
        const Variant value = raw("POST", "/session", Variant(dict({{u"capabilities", capabilities}})), kNewSessionMs);
        auto* v = dynamic_cast<vb::Dictionary*>(value.objectPtr());
        const Variant* id = v ? v->find(Variant(u"sessionId")) : nullptr;
        if (!id || !id->isString() || id->str().empty()) fail("session not created", "no session id in the reply");
        sessionId_ = id->str();
    } catch (...) {
        stopService();
        throw;
    }
}

void Session::quit() {
    if (started()) {
        vb::resume([&] {
            raw("DELETE", "/session/" + percentEncode(vb::toUtf8(sessionId_)), Variant::missing(), kCommandMs);
        });
        sessionId_.clear();
    }
    stopService();
}

}  // namespace qm::webdriver
