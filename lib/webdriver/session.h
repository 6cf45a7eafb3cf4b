// The driver's session with chromedriver: the chromedriver program it starts, the W3C
// session over the wire (on a browser that chromedriver launches or one it attaches to), the
// errors a command raises, and the element objects its replies make. The driver objects of
// chrome_driver.cpp sit on top of it. Internal to lib/webdriver.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lib/webdriver/chrome_driver.h"
#include "lib/webdriver/wire.h"
#include "runtime/dictionary.h"
#include "runtime/object.h"
#include "runtime/ref.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm::webdriver {

// Bounds of the exchanges: a command's own time plus a margin.
inline constexpr uint32_t kCommandMs = 25000;
inline constexpr uint32_t kMarginMs = 5000;

// Raises the driver error of a W3C error code (kDriverErrorBase plus its wire status), its
// description the code and the message.
[[noreturn]] void fail(std::string_view code, std::string_view message);

// `utf8` as one path segment of a command's address.
std::string percentEncode(std::string_view utf8);

// A command's JSON object body.
vb::Ref<vb::Dictionary> dict(std::initializer_list<std::pair<vb::StringView, vb::Variant>> members);

class Session : public vb::RefCounted {
public:
    explicit Session(std::shared_ptr<const DriverOptions> options) : options_(std::move(options)) {}
    ~Session() override { quit(); }

    const DriverOptions& options() const { return *options_; }
    bool started() const { return !sessionId_.empty(); }
    uint16_t servicePort() const { return wire_.port(); }
    const vb::String& sessionId() const { return sessionId_; }

    void start(const vb::Variant& capabilities, std::optional<uint16_t> attachPort);
    void quit();

    // One command of the session ("" path: the session itself); the reply's value as the
    // caller sees it. Raises on any failure.
    vb::Variant command(std::string_view method, std::string_view path,
                        const vb::Variant& body = vb::Variant::missing(), uint32_t boundMs = kCommandMs);
    vb::Variant raw(std::string_view method, const std::string& fullPath, const vb::Variant& body,
                    uint32_t boundMs);

    vb::Variant makeElement(const vb::String& id);
    std::optional<vb::String> elementIdOf(const vb::Variant& v) const;

private:
    bool startService();
    void stopService();

    std::shared_ptr<const DriverOptions> options_;
    WireClient wire_;
    vb::String sessionId_;
    uint32_t serviceId_ = 0;
    vb::String serviceImage_;
    bool serviceRunning_ = false;
};

class WebElement final : public vb::Object {
public:
    WebElement(vb::Ref<Session> session, vb::String id) : session_(std::move(session)), id_(std::move(id)) {}
    vb::String typeName() const override { return u"WebElement"; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override;

    Session& session() const { return *session_; }
    const vb::String& id() const { return id_; }
    std::string path(std::string_view tail) const {
        std::string p = "/element/" + percentEncode(vb::toUtf8(id_));
        if (!tail.empty()) p.append("/").append(tail);
        return p;
    }

private:
    vb::Ref<Session> session_;
    vb::String id_;
};

}  // namespace qm::webdriver
