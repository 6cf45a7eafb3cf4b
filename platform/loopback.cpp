// What both backends of platform/loopback.h share: the class shells over the backend's socket.
#include "platform/loopback.h"

namespace platform {

LoopbackConnection::LoopbackConnection() = default;
LoopbackConnection::~LoopbackConnection() { close(); }
LoopbackConnection::LoopbackConnection(LoopbackConnection&&) noexcept = default;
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
LoopbackListener& LoopbackListener::operator=(LoopbackListener&& other) noexcept {
    if (this != &other) {
        close();
        socket_ = std::move(other.socket_);
        port_ = other.port_;
    }
    return *this;
}

bool loopbackPortAccepts(uint16_t port, uint32_t timeoutMs) {
    LoopbackConnection probe;
    return probe.connect(port, timeoutMs).ok();
}

}  // namespace platform
