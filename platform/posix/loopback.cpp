// platform/loopback.h on Linux: BSD sockets, non-blocking connects and poll() for the bounds.
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "platform/loopback.h"

namespace platform {

namespace loopbackbackend {
// Owns one descriptor and closes it when destroyed, so each early return in connect, listen and
// accept closes a half-made socket.
struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
};
void SocketDeleter::operator()(Socket* socket) const noexcept { delete socket; }
}  // namespace loopbackbackend

using loopbackbackend::Socket;

namespace {

// Maps errno to a failure kind and keeps the number. For example, ECONNREFUSED becomes Refused
// with the text "connect: " followed by strerror's message; any unlisted error becomes Other.
LoopbackStatus failure(int error, const char* what) {
    LoopbackFailure kind = LoopbackFailure::Other;
    if (error == ECONNREFUSED) kind = LoopbackFailure::Refused;
    else if (error == ETIMEDOUT) kind = LoopbackFailure::TimedOut;
    else if (error == ECONNRESET || error == EPIPE) kind = LoopbackFailure::Closed;
    return {kind, uint32_t(error), std::string(what) + ": " + std::strerror(error)};
}

// Uses ETIMEDOUT as the code even though no system call reported it, so callers see one code for
// every time-out.
LoopbackStatus timedOut(const char* what) {
    return {LoopbackFailure::TimedOut, uint32_t(ETIMEDOUT), std::string(what) + ": timed out"};
}

// The loopback address with the port in network byte order; port 0 lets the kernel pick one when
// listening.
sockaddr_in loopbackAddress(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// poll() for `events` for up to `timeoutMs`, restarted after signals with the time left.
int waitFor(int fd, short events, uint32_t timeoutMs) {
    // The deadline is fixed once, so a retry after a signal waits only for the time left. Once
    // that reaches zero, poll runs with 0 as a last check that does not block. The result is >0
    // when ready, 0 on time-out and <0 on error with errno set.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, left > 0 ? int(left) : 0);
        if (n >= 0 || errno != EINTR) return n;
    }
}

int newSocket() {
    // Non-blocking from the start, so connect yields EINPROGRESS and recv yields EAGAIN instead of
    // blocking past the bounds.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    return fd;
}

// Sends small writes at once instead of holding them back; a failure here is ignored.
void noDelay(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

LoopbackStatus LoopbackConnection::connect(uint16_t port, uint32_t timeoutMs) {
    // Drops any earlier socket first, so a failed connect leaves the object unconnected.
    close();
    auto s = loopbackbackend::SocketPtr(new Socket);
    s->fd = newSocket();
    if (s->fd < 0) return failure(errno, "socket");
    noDelay(s->fd);
    const sockaddr_in a = loopbackAddress(port);
    if (::connect(s->fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        if (errno != EINPROGRESS) return failure(errno, "connect");
        // The socket turns writable when the connect ends either way; SO_ERROR then says whether
        // it succeeded.
        const int n = waitFor(s->fd, POLLOUT, timeoutMs);
        if (n < 0) return failure(errno, "connect");
        if (n == 0) return timedOut("connect");
        int error = 0;
        socklen_t len = sizeof error;
        ::getsockopt(s->fd, SOL_SOCKET, SO_ERROR, &error, &len);
        if (error != 0) return failure(error, "connect");
    }
    // The member is replaced only once the connect has succeeded.
    socket_ = std::move(s);
    return {};
}

LoopbackStatus LoopbackConnection::write(std::string_view data) {
    if (!socket_) return {LoopbackFailure::Closed, 0, "write: not connected"};
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a closed peer into EPIPE, which is reported as Closed, rather than a
        // SIGPIPE.
        const ssize_t n = ::send(socket_->fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n >= 0) {
            // A partial send drops only the bytes sent, and the loop sends the rest.
            data.remove_prefix(size_t(n));
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // The send buffer is full (a large body): wait until it drains.
            if (waitFor(socket_->fd, POLLOUT, 30000) <= 0) return timedOut("write");
            continue;
        }
        return failure(errno, "write");
    }
    return {};
}

LoopbackStatus LoopbackConnection::readSome(std::string& out, uint32_t timeoutMs) {
    if (!socket_) return {LoopbackFailure::Closed, 0, "read: not connected"};
    const int n = waitFor(socket_->fd, POLLIN, timeoutMs);
    if (n < 0) return failure(errno, "read");
    if (n == 0) return timedOut("read");
    // One recv per call appends at most 64 KiB and returns; callers loop to read more.
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::recv(socket_->fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            out.append(buffer, size_t(got));
            return {};
        }
        // A return of 0 is the peer's orderly shutdown.
        if (got == 0) return {LoopbackFailure::Closed, 0, "read: connection closed"};
        if (errno == EINTR) continue;
        // Readable by poll but nothing to read at recv is reported as a time-out.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return timedOut("read");
        return failure(errno, "read");
    }
}

LoopbackStatus LoopbackListener::listen(uint16_t port) {
    close();
    auto s = loopbackbackend::SocketPtr(new Socket);
    s->fd = newSocket();
    if (s->fd < 0) return failure(errno, "socket");
    int one = 1;
    ::setsockopt(s->fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = loopbackAddress(port);
    if (::bind(s->fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return failure(errno, "bind");
    if (::listen(s->fd, 16) != 0) return failure(errno, "listen");
    socklen_t len = sizeof a;
    ::getsockname(s->fd, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    socket_ = std::move(s);
    return {};
}

LoopbackStatus LoopbackListener::accept(LoopbackConnection& connection, uint32_t timeoutMs) {
    if (!socket_) return {LoopbackFailure::Closed, 0, "accept: not listening"};
    const int n = waitFor(socket_->fd, POLLIN, timeoutMs);
    if (n < 0) return failure(errno, "accept");
    if (n == 0) return timedOut("accept");
    // The accepted socket gets the same close-on-exec and non-blocking flags as newSocket's, so
    // write and readSome work alike on both sides.
    const int fd = ::accept4(socket_->fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return failure(errno, "accept");
    noDelay(fd);
    auto s = loopbackbackend::SocketPtr(new Socket);
    s->fd = fd;
    // The connection's previous socket is closed only once a new one is in hand.
    connection.close();
    connection.socket_ = std::move(s);
    return {};
}

}  // namespace platform
