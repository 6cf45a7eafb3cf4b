// The driver's HTTP/1.1 exchanges with chromedriver over one kept loopback connection.
//
// A request goes out in one write; the reply is read by its Content-Length (the name in any
// case, with or without a blank after the colon: chromedriver has sent both) and must come
// within the exchange's bound. A connection the other side closed while idle is opened again
// once and the request sent again; a reply that never starts, is cut, has no Content-Length
// or is larger than kMaxReplyBytes fails the exchange.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/loopback.h"

namespace qm::webdriver {

inline constexpr size_t kMaxReplyBytes = size_t(256) << 20;
inline constexpr uint32_t kConnectTimeoutMs = 2000;

struct WireReply {
    bool received = false;  // a whole reply came back
    int32_t status = 0;
    std::string body;
    std::string failure;    // why not, when not received
};

// What a buffer holds of a reply so far.
struct ReplyFrame {
    enum State { Incomplete, Complete, Bad } state = Incomplete;
    int32_t status = 0;
    size_t bodyStart = 0;
    size_t bodyLength = 0;
    std::string why;  // for Bad
};
ReplyFrame frameReply(std::string_view buffer);

class WireClient {
public:
    explicit WireClient(uint16_t port = 0) : port_(port) {}
    uint16_t port() const noexcept { return port_; }
    void setPort(uint16_t port);

    // One exchange; `body` empty sends no Content-Type. `timeoutMs` bounds the reply.
    WireReply exchange(std::string_view method, std::string_view path, std::string_view body, uint32_t timeoutMs);
    void disconnect() { connection_.close(); }

private:
    WireReply attempt(const std::string& request, uint32_t timeoutMs, bool& sentOnKeptConnection);

    uint16_t port_;
    platform::LoopbackConnection connection_;
};

}  // namespace qm::webdriver
