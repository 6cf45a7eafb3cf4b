// What both backends of platform/loopback.h share: the class shells over the backend's socket
// and what needs only the classes.
#include "platform/loopback.h"

namespace platform {

LoopbackConnection::LoopbackConnection() = default;
// The destructor calls close(), so a connection still held when the object goes out of scope is
// given back to the backend's SocketDeleter.
LoopbackConnection::~LoopbackConnection() { close(); }
LoopbackConnection::LoopbackConnection(LoopbackConnection&&) noexcept = default;
// The self-check stops a self-move from closing the very socket it would then keep. Otherwise the
// held connection is closed first and the other's socket is taken over.
LoopbackConnection& LoopbackConnection::operator=(LoopbackConnection&& other) noexcept {
    if (this != &other) {
        close();
        socket_ = std::move(other.socket_);
    }
    return *this;
}

LoopbackListener::LoopbackListener() = default;
LoopbackListener::~LoopbackListener() { close(); }
LoopbackListener::LoopbackListener(LoopbackListener&&) noexcept = default;
// This works like the connection's move assignment, and it also carries the port along with the
// socket.
LoopbackListener& LoopbackListener::operator=(LoopbackListener&& other) noexcept {
    if (this != &other) {
        close();
        socket_ = std::move(other.socket_);
        port_ = other.port_;
    }
    return *this;
}

void LoopbackConnection::close() { socket_.reset(); }
bool LoopbackConnection::isOpen() const noexcept { return socket_ != nullptr; }

// Resetting port_ makes port() read 0 after a close, the same as before any listen.
void LoopbackListener::close() {
    socket_.reset();
    port_ = 0;
}

// Listening on 0 lets the system choose the port. The listener closes on return, so the port is
// free again, though only for a moment.
std::optional<uint16_t> pickFreeLoopbackPort() {
    LoopbackListener l;
    if (!l.listen(0)) return std::nullopt;
    return l.port();
}

bool loopbackPortAccepts(uint16_t port, uint32_t timeoutMs) {
    // The probe's destructor closes the connection as soon as connect has answered.
    LoopbackConnection probe;
    return probe.connect(port, timeoutMs).ok();
}

}  // namespace platform
