// platform/loopback.h on Windows: Winsock 2, non-blocking sockets with select() for the bounds.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <mutex>

#include "platform/loopback.h"
#include "platform/win32/handle_watch.h"

namespace platform {

namespace loopbackbackend {
namespace watch = win32::handlewatch;

// A socket is a kernel handle: the handle watch numbers it with the others.
struct Socket {
    // INVALID_SOCKET marks a Socket that holds nothing, so its destructor does not close it.
    SOCKET s = INVALID_SOCKET;
    ~Socket() {
        // The socket is closed only when the handle watch's closing agrees for it; the outcome
        // and, on failure, the Winsock error then go back through watch::closed, pairing with the
        // watch::opened calls in newSocket and accept.
        if (s == INVALID_SOCKET || !watch::closing(watch::Space::kernel, reinterpret_cast<const void*>(s))) return;
        const bool ok = ::closesocket(s) == 0;
        watch::closed(watch::Space::kernel, reinterpret_cast<const void*>(s), ok, ok ? 0 : DWORD(::WSAGetLastError()));
    }
};
// Deleting the Socket runs the destructor above, so a SocketPtr that goes out of scope closes its
// socket.
void SocketDeleter::operator()(Socket* socket) const noexcept { delete socket; }
}  // namespace loopbackbackend

using loopbackbackend::Socket;

namespace {

namespace watch = win32::handlewatch;

// Every socket is made through newSocket, which calls this first, so WSAStartup runs once per
// process before any Winsock call.
void startWinsock() {
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
    });
}

// Sorts a Winsock error into a LoopbackFailure kind; codes not listed become Other. The text names
// the operation, as in "connect: Winsock error N".
LoopbackStatus failure(int error, const char* what) {
    LoopbackFailure kind = LoopbackFailure::Other;
    if (error == WSAECONNREFUSED) kind = LoopbackFailure::Refused;
    else if (error == WSAETIMEDOUT) kind = LoopbackFailure::TimedOut;
    else if (error == WSAECONNRESET || error == WSAECONNABORTED || error == WSAESHUTDOWN)
        kind = LoopbackFailure::Closed;
    return {kind, uint32_t(error), std::string(what) + ": Winsock error " + std::to_string(error)};
}

// Reports a bound that ran out with the code and kind that failure() gives WSAETIMEDOUT, so
// callers see both the same way.
LoopbackStatus timedOut(const char* what) {
    return {LoopbackFailure::TimedOut, uint32_t(WSAETIMEDOUT), std::string(what) + ": timed out"};
}

sockaddr_in loopbackAddress(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// select() for reading or writing; a failed connect shows in the exception set. Returns
// > 0 when ready, 0 at the time-out, < 0 on failure (`error` set, for a failed connect too).
int waitFor(SOCKET s, bool forWrite, uint32_t timeoutMs, int& error) {
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(s, &ready);
    FD_SET(s, &failed);
    // The bound is split into seconds and microseconds: 2500 ms becomes {2, 500000}.
    timeval tv{LONG(timeoutMs / 1000), LONG((timeoutMs % 1000) * 1000)};
    // Only one of the read and write sets is passed, with the exception set always watched.
    const int n = ::select(0, forWrite ? nullptr : &ready, forWrite ? &ready : nullptr, &failed, &tv);
    if (n == SOCKET_ERROR) {
        error = ::WSAGetLastError();
        return -1;
    }
    // The exception set is checked first: the socket's own SO_ERROR is taken, and refused stands
    // in when it reads zero.
    if (n > 0 && FD_ISSET(s, &failed)) {
        int soError = 0;
        int len = sizeof soError;
        ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &len);
        error = soError != 0 ? soError : WSAECONNREFUSED;
        return -1;
    }
    return n;
}

SOCKET newSocket() {
    startWinsock();
    // Not inherited: a program the driver starts must not hold its connection open.
    SOCKET s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    // Retries without the no-inherit flag when it is rejected.
    if (s == INVALID_SOCKET && ::WSAGetLastError() == WSAEINVAL)  // Windows 7 before SP1
        s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, 0);
    if (s == INVALID_SOCKET) return s;
    // The socket is counted by the watch as soon as it exists, before any step that could fail.
    watch::opened(watch::Space::kernel, reinterpret_cast<const void*>(s));
    // Non-blocking, so connect, send and recv return WSAEWOULDBLOCK instead of waiting, and every
    // wait goes through waitFor with its bound.
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    return s;
}

// Small writes go out at once instead of being held back to merge with later ones.
void noDelay(SOCKET s) {
    BOOL one = TRUE;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
}

}  // namespace

LoopbackStatus LoopbackConnection::connect(uint16_t port, uint32_t timeoutMs) {
    // The old connection is dropped first, so a failed connect leaves this one closed; on each
    // early return below, the local SocketPtr closes the new socket.
    close();
    auto s = loopbackbackend::SocketPtr(new Socket);
    s->s = newSocket();
    if (s->s == INVALID_SOCKET) return failure(::WSAGetLastError(), "socket");
    noDelay(s->s);
    const sockaddr_in a = loopbackAddress(port);
    if (::connect(s->s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == SOCKET_ERROR) {
        const int error = ::WSAGetLastError();
        if (error != WSAEWOULDBLOCK) return failure(error, "connect");
        int waitError = 0;
        // A pending connect ends when the socket turns writable; a refusal shows in the exception
        // set.
        const int n = waitFor(s->s, true, timeoutMs, waitError);
        if (n < 0) return failure(waitError, "connect");
        if (n == 0) return timedOut("connect");
    }
    // The connection takes the socket only once it is connected.
    socket_ = std::move(s);
    return {};
}

LoopbackStatus LoopbackConnection::write(std::string_view data) {
    if (!socket_) return {LoopbackFailure::Closed, 0, "write: not connected"};
    while (!data.empty()) {
        // send takes an int length, so the data goes out in pieces of at most 1 GiB; a partial
        // send just drops the bytes already sent and loops.
        const int chunk = data.size() > 0x40000000 ? 0x40000000 : int(data.size());
        const int n = ::send(socket_->s, data.data(), chunk, 0);
        if (n != SOCKET_ERROR) {
            data.remove_prefix(size_t(n));
            continue;
        }
        const int error = ::WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            // The send buffer is full (a large body): wait until it drains.
            int waitError = 0;
            // This wait uses a fixed 30 seconds per full buffer, not a bound from the caller.
            const int ready = waitFor(socket_->s, true, 30000, waitError);
            if (ready < 0) return failure(waitError, "write");
            if (ready == 0) return timedOut("write");
            continue;
        }
        return failure(error, "write");
    }
    return {};
}

LoopbackStatus LoopbackConnection::readSome(std::string& out, uint32_t timeoutMs) {
    if (!socket_) return {LoopbackFailure::Closed, 0, "read: not connected"};
    int waitError = 0;
    const int n = waitFor(socket_->s, false, timeoutMs, waitError);
    if (n < 0) return failure(waitError, "read");
    if (n == 0) return timedOut("read");
    // One recv of at most 64 KiB, appended to what `out` already holds.
    char buffer[65536];
    const int got = ::recv(socket_->s, buffer, sizeof buffer, 0);
    if (got > 0) {
        out.append(buffer, size_t(got));
        return {};
    }
    // Zero bytes after readiness means the peer closed its side.
    if (got == 0) return {LoopbackFailure::Closed, 0, "read: connection closed"};
    const int error = ::WSAGetLastError();
    // Readiness with nothing to read is reported as a time-out.
    if (error == WSAEWOULDBLOCK) return timedOut("read");
    return failure(error, "read");
}

LoopbackStatus LoopbackListener::listen(uint16_t port) {
    close();
    auto s = loopbackbackend::SocketPtr(new Socket);
    s->s = newSocket();
    if (s->s == INVALID_SOCKET) return failure(::WSAGetLastError(), "socket");
    // No SO_REUSEADDR: on Windows it would let a second program take a port in use.
    BOOL exclusive = TRUE;
    ::setsockopt(s->s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    sockaddr_in a = loopbackAddress(port);
    // Binding port 0 lets the system choose one; getsockname below reads back the port actually
    // bound into port_.
    if (::bind(s->s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == SOCKET_ERROR)
        return failure(::WSAGetLastError(), "bind");
    if (::listen(s->s, 16) == SOCKET_ERROR) return failure(::WSAGetLastError(), "listen");
    int len = sizeof a;
    ::getsockname(s->s, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    socket_ = std::move(s);
    return {};
}

LoopbackStatus LoopbackListener::accept(LoopbackConnection& connection, uint32_t timeoutMs) {
    if (!socket_) return {LoopbackFailure::Closed, 0, "accept: not listening"};
    int waitError = 0;
    const int n = waitFor(socket_->s, false, timeoutMs, waitError);
    if (n < 0) return failure(waitError, "accept");
    if (n == 0) return timedOut("accept");
    // The listener is non-blocking, so accept is called only after select reports it readable.
    const SOCKET s = ::accept(socket_->s, nullptr, nullptr);
    if (s == INVALID_SOCKET) return failure(::WSAGetLastError(), "accept");
    // The accepted socket gets the same set-up as one from newSocket: counted by the watch,
    // non-blocking and without delay.
    watch::opened(watch::Space::kernel, reinterpret_cast<const void*>(s));
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    noDelay(s);
    auto socket = loopbackbackend::SocketPtr(new Socket);
    socket->s = s;
    // The connection's previous socket is closed only after accept succeeded, so a failed accept
    // leaves it untouched.
    connection.close();
    connection.socket_ = std::move(socket);
    return {};
}

}  // namespace platform
