// TCP on 127.0.0.1: the browser driver's command channel to chromedriver, a test for "does
// anything accept on this port", and a free port for a program we start.
//
// Windows: Winsock 2 (ws2_32), started once per process.
// Linux:   BSD sockets.
// Every connection has TCP_NODELAY: a command is one small write answered by one small reply,
// and Nagle's wait for the previous segment's acknowledgement would add tens of milliseconds.
// A write hands the whole buffer to the system in one call (looping only on a partial send),
// so that a request's headers and body leave as one segment where they fit.
//
// Not platform/http.h: that client writes a request's headers and its body apart, and the
// driver makes several exchanges per polling round.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class LoopbackFailure : uint8_t {
    None,
    Refused,    // nothing listens on the port
    TimedOut,   // the connect or the read did not finish in time
    Closed,     // the other side closed the connection (a read found its end)
    Other,      // any other failure of the system's call
};

struct LoopbackStatus {
    LoopbackFailure failure = LoopbackFailure::None;
    uint32_t systemError = 0;  // errno or the WSA error code; 0 when the system gave none
    std::string reason;        // a short text for messages: what failed

    bool ok() const noexcept { return failure == LoopbackFailure::None; }
    explicit operator bool() const noexcept { return ok(); }
};

namespace loopbackbackend {
struct Socket;
struct SocketDeleter {
    void operator()(Socket* socket) const noexcept;  // closes it
};
using SocketPtr = std::unique_ptr<Socket, SocketDeleter>;
}  // namespace loopbackbackend

class LoopbackConnection {
public:
    LoopbackConnection();
    ~LoopbackConnection();
    LoopbackConnection(LoopbackConnection&&) noexcept;
    LoopbackConnection& operator=(LoopbackConnection&&) noexcept;

    // Connects to 127.0.0.1:`port`, closing a connection held before.
    LoopbackStatus connect(uint16_t port, uint32_t timeoutMs);
    // Sends the whole buffer.
    LoopbackStatus write(std::string_view data);
    // Waits up to `timeoutMs` for data and appends what has arrived (at least one byte) to
    // `out`. Closed when the other side has closed and nothing more is left.
    LoopbackStatus readSome(std::string& out, uint32_t timeoutMs);
    void close();
    bool isOpen() const noexcept;

private:
    friend class LoopbackListener;
    loopbackbackend::SocketPtr socket_;
};

// A listening socket on 127.0.0.1, for programs of ours that serve on loopback (tests'
// stand-ins, the benchmark's echo).
class LoopbackListener {
public:
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(LoopbackListener&&) noexcept;
    LoopbackListener& operator=(LoopbackListener&&) noexcept;

    // Listens on `port` (0: one the system picks; port() tells which).
    LoopbackStatus listen(uint16_t port = 0);
    uint16_t port() const noexcept { return port_; }
    // Waits up to `timeoutMs` for the next connection.
    LoopbackStatus accept(LoopbackConnection& connection, uint32_t timeoutMs);
    void close();

private:
    loopbackbackend::SocketPtr socket_;
    uint16_t port_ = 0;
};

// Whether something accepts connections on 127.0.0.1:`port` within `timeoutMs` (the
// connection is closed at once).
bool loopbackPortAccepts(uint16_t port, uint32_t timeoutMs);

// A port that nothing used a moment ago: bound to port 0, read back, closed. Another program
// may still take it before the caller does; callers that start a server on it retry once.
std::optional<uint16_t> pickFreeLoopbackPort();

}  // namespace platform
