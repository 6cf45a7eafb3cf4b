// The local web server of the tests (lib/net/testdata/http_fixture.py), as a test sees it.
// ctest starts it before the test programs that need it and gives them the path of its port
// file in QM_HTTP_FIXTURE. A test makes an HttpFixture: it installs the test transport for
// example.com and its sub-domains, hands out domains no other test uses, fills host folders,
// writes their control files and reads their request logs. Header-only; tests alone include
// it (the assistant's and the library's tests too).
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "lib/keyed/json.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/paths.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/object.h"

namespace qm::net::testing {

struct LoggedRequest {
    vb::String method;
    vb::String path;  // as the server saw it: "/<host>/<path>?<query>"
    std::vector<platform::HttpHeader> headers;
    vb::String body;
    vb::String clientPort;  // the client's end of the connection
    std::optional<vb::String> header(vb::StringView name) const {
        for (const auto& h : headers)
            if (vb::equalsIgnoreCase(h.name, name)) return h.value;
        return std::nullopt;
    }
};

// How a made-up body of the control's "stream" ended.
struct StreamEnd {
    vb::String path;   // the part after the host
    uint64_t sent = 0; // bytes of the body the server got out
    bool cut = false;  // the client closed the connection first
};

class HttpFixture {
public:
    HttpFixture() {
        const std::optional<vb::String> portFile = platform::getEnv(u"QM_HTTP_FIXTURE");
        if (!portFile || portFile->empty()) return;
#ifdef _WIN32
        const vb::String path = *portFile;
#else
        const vb::String path = platform::fromNative(std::filesystem::path(*portFile));
#endif
        const std::optional<std::string> text = platform::readFile(path);
        if (!text) return;
        state_ = path.substr(0, path.find_last_of(u"\\/"));
        size_t at = 0;
        while (at < text->size()) {
            const size_t end = text->find('\n', at);
            const std::string line = text->substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? text->size() : end + 1;
            if (line.starts_with("http ")) port_ = uint16_t(std::stoi(line.substr(5)));
            if (line.starts_with("https ")) httpsPort_ = uint16_t(std::stoi(line.substr(6)));
        }
        if (port_ == 0) return;
        transport_.port = port_;
        transport_.mappedDomains = {u"example.com"};
        platform::setHttpTestTransport(&transport_);
    }
    ~HttpFixture() {
        if (port_) platform::setHttpTestTransport(nullptr);
    }
    HttpFixture(const HttpFixture&) = delete;
    HttpFixture& operator=(const HttpFixture&) = delete;

    // False when no server runs for this test program (the test then skips).
    bool available() const { return port_ != 0; }
    uint16_t port() const { return port_; }
    uint16_t httpsPort() const { return httpsPort_; }
    // The server's own folder (Windows path).
    const vb::String& state() const { return state_; }

    // A domain under example.com that no other test of any program uses.
    static vb::String uniqueDomain() {
        static std::atomic<int> counter{0};
#ifdef _WIN32
        const int pid = ::_getpid();
#else
        const int pid = int(::getpid());
#endif
        return vb::fromUtf8("t" + std::to_string(pid) + "n" + std::to_string(++counter) + ".example.com");
    }

    // The folder of a host (created), whose files the server serves.
    vb::String hostFolder(vb::StringView host) const {
        const vb::String hosts = state_ + u"\\hosts";
        platform::createFolder(hosts);
        const vb::String folder = hosts + u"\\" + vb::String(host);
        platform::createFolder(folder);
        return folder;
    }
    // An object of a host by its key ("program/a.exe" makes the folder "program").
    void putObject(vb::StringView host, vb::StringView key, std::string_view bytes) const {
        vb::String path = hostFolder(host);
        size_t start = 0;
        for (size_t slash; (slash = key.find(u'/', start)) != vb::StringView::npos; start = slash + 1) {
            path += u"\\" + vb::String(key.substr(start, slash - start));
            platform::createFolder(path);
        }
        platform::writeFile(path + u"\\" + vb::String(key.substr(start)), bytes);
    }
    void removeObject(vb::StringView host, vb::StringView key) const {
        vb::String path = hostFolder(host) + u"\\" + vb::String(key);
        for (char16_t& c : path)
            if (c == u'/') c = u'\\';
        platform::deleteFile(path);
    }
    // The host's control file (see http_fixture.py), as JSON text.
    void setControl(vb::StringView host, std::string_view json) const {
        platform::writeFile(hostFolder(host) + u"\\.control.json", json);
    }
    // Lets a reply held by the control's "hold" go.
    void release(vb::StringView name) const { platform::writeFile(state_ + u"\\" + vb::String(name), ""); }

    // The requests the host's folder logged, oldest first.
    std::vector<LoggedRequest> requests(vb::StringView host) const {
        std::vector<LoggedRequest> out;
        for (const vb::Variant& entry : logEntries(host, u".requests.jsonl")) {
            LoggedRequest r;
            r.method = member(entry, u"method");
            r.path = member(entry, u"path");
            r.body = member(entry, u"body");
            r.clientPort = member(entry, u"client_port");
            const vb::Variant headers = item(entry, u"headers");
            const int32_t count = vb::CLng(vb::callByName(headers, u"Count", vb::CallKind::Get, {}));
            for (int32_t i = 1; i <= count; ++i) {
                const vb::Variant pair = vb::callByName(headers, u"Item", vb::CallKind::Get, {vb::Variant(i)});
                r.headers.push_back({vb::CStr(vb::callByName(pair, u"Item", vb::CallKind::Get, {vb::Variant(1)})),
                                     vb::CStr(vb::callByName(pair, u"Item", vb::CallKind::Get, {vb::Variant(2)}))});
            }
            out.push_back(std::move(r));
        }
        return out;
    }
    // The ends of the host's made-up bodies, oldest first, once there are at least `count`
    // (the server notes a cut at its next write, a little after the client closed; at most
    // 5 s are waited).
    std::vector<StreamEnd> streamEnds(vb::StringView host, size_t count = 1) const {
        std::vector<StreamEnd> out;
        for (int tries = 0; tries < 100 && out.size() < count; ++tries) {
            if (tries > 0) platform::sleep(50);
            out.clear();
            for (const vb::Variant& entry : logEntries(host, u".streams.jsonl"))
                out.push_back({member(entry, u"path"), uint64_t(vb::CDbl(item(entry, u"sent"))),
                               vb::CBool(item(entry, u"cut"))});
        }
        return out;
    }
    void clearRequests(vb::StringView host) const { platform::deleteFile(hostFolder(host) + u"\\.requests.jsonl"); }

private:
    // The objects of one of the host's logs, one JSON line each.
    std::vector<vb::Variant> logEntries(vb::StringView host, vb::StringView log) const {
        std::vector<vb::Variant> out;
        const std::string text = platform::readFile(hostFolder(host) + u"\\" + vb::String(log)).value_or("");
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? text.size() : end + 1;
            if (line.empty()) continue;
            vb::Variant entry = JsonReadText(vb::fromUtf8(line));
            if (entry.isObject()) out.push_back(std::move(entry));
        }
        return out;
    }
    static vb::Variant item(const vb::Variant& dict, vb::StringView key) {
        return vb::callByName(dict, u"Item", vb::CallKind::Get, {vb::Variant(vb::String(key))});
    }
    static vb::String member(const vb::Variant& dict, vb::StringView key) { return vb::CStr(item(dict, key)); }

    vb::String state_;
    uint16_t port_ = 0, httpsPort_ = 0;
    platform::HttpTestTransport transport_;
};

}  // namespace qm::net::testing
