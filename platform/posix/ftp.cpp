// ftp.h on Linux: a small client of our own over BSD sockets. One control connection per
// session; each listing and transfer opens a data connection, in active mode by listening
// on the control connection's own address (PORT, or EPRT over IPv6) unless passive mode was
// asked for (PASV, connecting to the control connection's peer whatever address the reply
// names). Failures map to WinINet's numbers.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/files.h"
#include "platform/ftp.h"
#include "platform/paths.h"
#include "runtime/codepage.h"

namespace platform {

namespace {

// Time limits in milliseconds: 30 s to make a connection (control or data), and 60 s for each wait
// to send or receive.
constexpr int kConnectMs = 30000;
constexpr int kReplyMs = 60000;

// Moves hand the descriptor over and leave -1 behind, and the declared moves rule out copies, so
// each descriptor is closed by exactly one owner.
class Socket {
public:
    explicit Socket(int fd = -1) : fd_(fd) {}
    ~Socket() { reset(); }
    Socket(Socket&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Socket& operator=(Socket&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = o.fd_;
            o.fd_ = -1;
        }
        return *this;
    }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// Retries after signals and gives false on a timeout or a poll error. A hang-up or error event
// also counts as ready, so the send or recv that follows sees the failure.
bool waitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, ms);
        if (r < 0 && errno == EINTR) continue;
        return r > 0;
    }
}

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        if (!waitFor(fd, POLLOUT, kReplyMs)) return false;
        // With MSG_NOSIGNAL, a peer that has closed gives an error instead of raising SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

// A connection with a time limit; -1 when it cannot be made.
int connectTo(const sockaddr* addr, socklen_t len) {
    // Connects without blocking so that the wait can be limited to kConnectMs, then takes the
    // outcome from SO_ERROR and restores blocking mode. A timeout leaves r negative, and the
    // socket is closed.
    const int fd = ::socket(addr->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int r = ::connect(fd, addr, len);
    if (r < 0 && errno == EINPROGRESS) {
        if (waitFor(fd, POLLOUT, kConnectMs)) {
            int err = 0;
            socklen_t l = sizeof err;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &l);
            r = err == 0 ? 0 : -1;
        }
    }
    if (r < 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, flags);
    return fd;
}

struct Reply {
    int code = 0;        // 0: the connection failed or timed out
    std::string text;    // every line, CR LF kept
};

// The state of one control connection. Once any failure sets `broken`, command and read return
// code 0 without touching the socket, so every later call on the session fails at once.
struct Session {
    Socket control;
    std::string pending;  // bytes read after the last reply
    bool passive = false;
    bool broken = false;

    // One reply, multi-line ones whole ("123-" … "123 ").
    Reply read() {
        Reply r;
        int first = 0;
        // Lines are taken from `pending`. The reply ends at its first line when that line's fourth
        // byte is not '-'; otherwise it ends at a later line with the same code followed by a
        // space. Lines in between may be plain text.
        for (;;) {
            size_t eol;
            while ((eol = pending.find('\n')) == std::string::npos) {
                if (broken || !waitFor(control.get(), POLLIN, kReplyMs)) return fail();
                char buf[4096];
                const ssize_t n = ::recv(control.get(), buf, sizeof buf, 0);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return fail();
                pending.append(buf, size_t(n));
                // More than 1 MiB without a line end ends the session.
                if (pending.size() > (1u << 20)) return fail();
            }
            const std::string line = pending.substr(0, eol + 1);
            pending.erase(0, eol + 1);
            r.text += line;
            // The length check makes sure a fourth byte exists; "220 ready\r\n" and "150-\r\n"
            // both count as coded.
            const bool coded = line.size() >= 4 && isdigit(uint8_t(line[0])) && isdigit(uint8_t(line[1])) &&
                               isdigit(uint8_t(line[2]));
            if (!coded) {
                // A reply whose first line has no code breaks the session.
                if (first == 0) return fail();
                continue;
            }
            const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
            if (first == 0) {
                first = code;
                if (line[3] != '-') break;
            } else if (code == first && line[3] == ' ') {
                break;
            }
        }
        r.code = first;
        return r;
    }
    Reply fail() {
        broken = true;
        return {};
    }
    Reply command(std::string_view line) {
        // Appends CR LF; a failed send marks the session broken, and so does every later command.
        if (broken || !sendAll(control.get(), std::string(line) + "\r\n")) return fail();
        return read();
    }
};

FtpStatus fromReply(const Reply& r) {
    // Code 0 means the connection was lost or timed out. Any server reply becomes an extended
    // error carrying the reply's text, decoded from GBK.
    if (r.code == 0) return {kFtpConnectionAborted, {}};
    vb::String text = vb::codepage::decode(r.text, vb::codepage::kCodePageGbk);
    return {kFtpExtendedError, std::move(text)};
}

// Names and paths are sent to the server in GBK.
std::string wire(vb::StringView s) { return vb::codepage::encode(s, vb::codepage::kCodePageGbk); }

// A data connection, either listening (active) or connected (passive).
struct DataChannel {
    Socket listener;
    Socket data;
};

// Holds the matches of one findFirst, tied to the session handle `owner`. `next` is the index
// findNext hands out, and it starts at 1 because findFirst already returned the first match.
struct Search {
    FtpHandle owner = 0;
    std::vector<FtpEntry> rest;
    size_t next = 0;
};

class PosixFtp : public Ftp {
public:
    // Resolves the host, tries each address until one connects, reads the 220 greeting, then logs
    // in. PASS is sent only when USER gets 331, and 230 or 202 is accepted. An empty user logs in
    // as anonymous. The session is stored under a handle only after login, so a failed connect
    // leaves nothing behind.
    FtpStatus connect(const FtpConnectRequest& request, FtpHandle& connection) override {
        connection = 0;
        // User and password go onto command lines, so they are checked with isSafeFtpArgument
        // before anything is sent.
        if (!isSafeFtpArgument(request.user) || !isSafeFtpArgument(request.password)) return {kFtpInvalidParameter, {}};
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const std::string host = vb::toUtf8(request.server);
        const std::string port = std::to_string(request.port);
        if (host.empty() || ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
            return {kFtpNameNotResolved, {}};
        auto session = std::make_unique<Session>();
        for (addrinfo* a = found; a && !session->control.valid(); a = a->ai_next)
            session->control = Socket(connectTo(a->ai_addr, a->ai_addrlen));
        ::freeaddrinfo(found);
        if (!session->control.valid()) return {kFtpCannotConnect, {}};
        session->passive = request.passive;
        const Reply greeting = session->read();
        if (greeting.code != 220) return {kFtpCannotConnect, {}};
        const std::string user = request.user.empty() ? std::string("anonymous") : wire(request.user);
        const std::string pass = request.user.empty() ? std::string("anonymous@") : wire(request.password);
        Reply r = session->command("USER " + user);
        if (r.code == 331) r = session->command("PASS " + pass);
        if (r.code == 0) return {kFtpCannotConnect, {}};
        if (r.code != 230 && r.code != 202) return {kFtpLoginFailure, {}};
        std::lock_guard lock(mutex_);
        connection = nextId();
        sessions_[connection] = std::move(session);
        return {};
    }

    // A handle names either a session or a search. Closing a session also drops its searches. QUIT
    // is sent only after the lock is released, so other handles are not held up by the round trip.
    FtpStatus close(FtpHandle handle) override {
        std::unique_ptr<Session> ended;
        {
            std::lock_guard lock(mutex_);
            if (auto it = sessions_.find(handle); it != sessions_.end()) {
                ended = std::move(it->second);
                sessions_.erase(it);
                std::erase_if(searches_, [&](const auto& s) { return s.second.owner == handle; });
            } else if (!searches_.erase(handle)) {
                return {kFtpInvalidHandle, {}};
            }
        }
        if (ended && !ended->broken) ended->command("QUIT");
        return {};
    }

    FtpStatus setDirectory(FtpHandle c, vb::StringView folder) override {
        // CWD succeeds on 250, or on 200, which simple also accepts wherever 250 is wanted.
        return simple(c, {"CWD " + wire(folder)}, folder, 250);
    }

    FtpStatus getDirectory(FtpHandle c, vb::String& folder) override {
        Session* s = session(c);
        if (!s) return {kFtpInvalidHandle, {}};
        const Reply r = s->command("PWD");
        if (r.code != 257) return fromReply(r);
        // 257 "/a ""quoted"" b" is current directory.
        const size_t open = r.text.find('"');
        std::string out;
        if (open != std::string::npos) {
            for (size_t i = open + 1; i < r.text.size(); ++i) {
                if (r.text[i] == '"') {
                    if (i + 1 < r.text.size() && r.text[i + 1] == '"') {
                        out += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                out += r.text[i];
            }
        }
        folder = vb::codepage::decode(out, vb::codepage::kCodePageGbk);
        return {};
    }

    // Splits the pattern at its last slash. The folder part, with backslashes turned into slashes,
    // is listed with LIST, and the leaf is matched against each name. For example, dir\*.txt lists
    // dir/ and keeps names matching *.txt. The whole listing is read before matching, and the
    // matches are kept under a new search handle.
    FtpStatus findFirst(FtpHandle c, vb::StringView pattern, FtpHandle& search, FtpEntry& entry) override {
        search = 0;
        Session* s = session(c);
        if (!s) return {kFtpInvalidHandle, {}};
        if (!isSafeFtpArgument(pattern)) return {kFtpInvalidParameter, {}};
        const size_t slash = pattern.find_last_of(u"/\\");
        vb::String folder = slash == vb::StringView::npos ? vb::String() : vb::String(pattern.substr(0, slash + 1));
        const vb::StringView leaf = slash == vb::StringView::npos ? pattern : pattern.substr(slash + 1);
        for (char16_t& ch : folder)
            if (ch == u'\\') ch = u'/';
        std::string listing;
        const FtpStatus st = transfer(*s, folder.empty() ? "LIST" : "LIST " + wire(folder),
                                      [&](std::string_view piece) {
                                          listing.append(piece);
                                          // Returning false once the listing reaches 256 MiB stops
                                          // the transfer, which then reports connection aborted.
                                          return listing.size() < (256u << 20);
                                      },
                                      {});
        if (!st) return st;
        std::vector<FtpEntry> found;
        for (auto& e : parseListing(listing))
            if (ftpNameMatches(e.name, leaf)) found.push_back(std::move(e));
        // When nothing matches, no search handle is made.
        if (found.empty()) return {kFtpNoMoreFiles, {}};
        entry = found.front();
        std::lock_guard lock(mutex_);
        search = nextId();
        searches_[search] = {c, std::move(found), 1};
        return {};
    }

    FtpStatus findNext(FtpHandle search, FtpEntry& entry) override {
        std::lock_guard lock(mutex_);
        auto it = searches_.find(search);
        if (it == searches_.end()) return {kFtpInvalidHandle, {}};
        if (it->second.next >= it->second.rest.size()) return {kFtpNoMoreFiles, {}};
        // Each entry is moved out, since it is handed out only once.
        entry = std::move(it->second.rest[it->second.next++]);
        return {};
    }

    FtpStatus createDirectory(FtpHandle c, vb::StringView folder) override {
        return simple(c, {"MKD " + wire(folder)}, folder, 257);
    }
    FtpStatus removeDirectory(FtpHandle c, vb::StringView folder) override {
        return simple(c, {"RMD " + wire(folder)}, folder, 250);
    }
    FtpStatus deleteFile(FtpHandle c, vb::StringView name) override {
        return simple(c, {"DELE " + wire(name)}, name, 250);
    }
    FtpStatus rename(FtpHandle c, vb::StringView from, vb::StringView to) override {
        if (!isSafeFtpArgument(to)) return {kFtpInvalidParameter, {}};
        Session* s = session(c);
        if (!s) return {kFtpInvalidHandle, {}};
        if (!isSafeFtpArgument(from)) return {kFtpInvalidParameter, {}};
        Reply r = s->command("RNFR " + wire(from));
        if (r.code != 350) return fromReply(r);
        r = s->command("RNTO " + wire(to));
        return r.code == 250 ? FtpStatus{} : fromReply(r);
    }

    FtpStatus getFile(FtpHandle c, vb::StringView remote, vb::StringView localPath) override {
        Session* s = session(c);
        if (!s) return {kFtpInvalidHandle, {}};
        if (!isSafeFtpArgument(remote)) return {kFtpInvalidParameter, {}};
        auto writer = ReplacingWriter::open(localPath);
        if (!writer) return {kFtpAccessDenied, {}};
        const FtpStatus st =
            transfer(*s, "RETR " + wire(remote), [&](std::string_view piece) { return writer->append(piece); }, {});
        if (!st) {
            writer->abandon();
            return st;
        }
        return writer->commit() ? FtpStatus{} : FtpStatus{kFtpAccessDenied, {}};
    }

    FtpStatus putFile(FtpHandle c, vb::StringView localPath, vb::StringView remote) override {
        Session* s = session(c);
        if (!s) return {kFtpInvalidHandle, {}};
        if (!isSafeFtpArgument(remote)) return {kFtpInvalidParameter, {}};
        std::ifstream in(toNative(localPath), std::ios::binary);
        if (!in || !fileExists(localPath)) return {kFtpFileNotFound, {}};
        return transfer(*s, "STOR " + wire(remote), {}, [&](std::string& piece) {
            piece.resize(64 * 1024);
            in.read(piece.data(), std::streamsize(piece.size()));
            piece.resize(size_t(in.gcount()));
            return !in.bad();
        });
    }

private:
    using Sink = std::function<bool(std::string_view)>;
    // Fills `piece` with the next bytes to send (empty at the end); false on a read failure.
    using Source = std::function<bool(std::string&)>;

    // Sessions and searches draw on one counter, which skips 0 and any handle still in use, so a
    // session and a search never share a number. Both callers hold mutex_.
    FtpHandle nextId() {
        while (next_ == 0 || sessions_.count(next_) || searches_.count(next_)) ++next_;
        return next_++;
    }

    // Only the map lookup is under the lock; the pointer stays valid while the session remains in
    // the map.
    Session* session(FtpHandle c) {
        std::lock_guard lock(mutex_);
        auto it = sessions_.find(c);
        return it == sessions_.end() ? nullptr : it->second.get();
    }

    // Sends one command carrying one argument, after checking the argument. A reply of 200 counts
    // as success wherever 250 is wanted.
    FtpStatus simple(FtpHandle c, std::string line, vb::StringView argument, int want) {
        Session* s = session(c);
        if (!s) return {kFtpInvalidHandle, {}};
        if (!isSafeFtpArgument(argument)) return {kFtpInvalidParameter, {}};
        const Reply r = s->command(line);
        return r.code == want || (want == 250 && r.code == 200) ? FtpStatus{} : fromReply(r);
    }

    // Sets up the data connection, sends `line`, moves the data and reads the closing reply.
    FtpStatus transfer(Session& s, const std::string& line, const Sink& sink, const Source& source) {
        // Binary type comes first, so files arrive byte for byte.
        Reply r = s.command("TYPE I");
        if (r.code != 200) return fromReply(r);
        DataChannel channel;
        // The data channel is set up before the command. In active mode the server connects back
        // once it gets the command; in passive mode the client is already connected.
        if (FtpStatus st = s.passive ? openPassive(s, channel) : openActive(s, channel); !st) return st;
        r = s.command(line);
        // 125 or 150 mean the data connection is open or opening. On any other reply the function
        // returns, and channel's destructor closes the listener or data socket.
        if (r.code != 125 && r.code != 150) return fromReply(r);
        if (!s.passive) {
            // If the server does not connect back in time, the control connection is in an unknown
            // state, so the session is marked broken.
            if (!waitFor(channel.listener.get(), POLLIN, kConnectMs)) {
                s.broken = true;
                return {kFtpTimeout, {}};
            }
            // The listener is closed as soon as one connection is taken.
            channel.data = Socket(::accept4(channel.listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
            channel.listener.reset();
            if (!channel.data.valid()) return {kFtpConnectionAborted, {}};
        }
        bool moved = true;
        // An upload, when a source is given: pieces are sent until the source gives an empty one.
        // Shutting down the write side then tells the server the file has ended.
        if (source) {
            std::string piece;
            for (;;) {
                if (!source(piece)) {
                    moved = false;
                    break;
                }
                if (piece.empty()) break;
                if (!sendAll(channel.data.get(), piece)) {
                    moved = false;
                    break;
                }
            }
            ::shutdown(channel.data.get(), SHUT_WR);
            channel.data.reset();
        } else {
            // A download: bytes go to the sink until the server closes the data connection and
            // recv returns 0. Without a sink the bytes are dropped.
            char buf[64 * 1024];
            for (;;) {
                if (!waitFor(channel.data.get(), POLLIN, kReplyMs)) {
                    moved = false;
                    break;
                }
                const ssize_t n = ::recv(channel.data.get(), buf, sizeof buf, 0);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    moved = false;
                    break;
                }
                if (n == 0) break;
                if (sink && !sink(std::string_view(buf, size_t(n)))) {
                    moved = false;
                    break;
                }
            }
            channel.data.reset();
        }
        // The closing reply is read even after a failed move, so the control connection stays in
        // step. A bad closing reply is reported ahead of a failed move.
        r = s.read();
        if (r.code != 226 && r.code != 250) return fromReply(r);
        // For example, a sink that refused more bytes, followed by a 226, gives connection
        // aborted.
        return moved ? FtpStatus{} : FtpStatus{kFtpConnectionAborted, {}};
    }

    // Listens on the control connection's local address with port 0, so the system picks a free
    // port. The bound port is read back and announced, with the address, by PORT or EPRT. Any
    // family other than IPv4 is handled as IPv6.
    FtpStatus openActive(Session& s, DataChannel& channel) {
        sockaddr_storage local{};
        socklen_t len = sizeof local;
        if (::getsockname(s.control.get(), reinterpret_cast<sockaddr*>(&local), &len) != 0)
            return {kFtpConnectionAborted, {}};
        if (local.ss_family == AF_INET) reinterpret_cast<sockaddr_in&>(local).sin_port = 0;
        else reinterpret_cast<sockaddr_in6&>(local).sin6_port = 0;
        channel.listener = Socket(::socket(local.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!channel.listener.valid() || ::bind(channel.listener.get(), reinterpret_cast<sockaddr*>(&local), len) != 0 ||
            ::listen(channel.listener.get(), 1) != 0 ||
            ::getsockname(channel.listener.get(), reinterpret_cast<sockaddr*>(&local), &len) != 0)
            return {kFtpConnectionAborted, {}};
        char host[INET6_ADDRSTRLEN] = {};
        std::string line;
        if (local.ss_family == AF_INET) {
            const auto& a = reinterpret_cast<sockaddr_in&>(local);
            const uint32_t ip = ntohl(a.sin_addr.s_addr);
            const uint16_t port = ntohs(a.sin_port);
            line = "PORT " + std::to_string(ip >> 24) + "," + std::to_string((ip >> 16) & 255) + "," +
                   std::to_string((ip >> 8) & 255) + "," + std::to_string(ip & 255) + "," + std::to_string(port >> 8) +
                   "," + std::to_string(port & 255);
        } else {
            const auto& a = reinterpret_cast<sockaddr_in6&>(local);
            ::inet_ntop(AF_INET6, &a.sin6_addr, host, sizeof host);
            // Protocol 2 in EPRT means IPv6; the address is in text form.
            line = std::string("EPRT |2|") + host + "|" + std::to_string(ntohs(a.sin6_port)) + "|";
        }
        const Reply r = s.command(line);
        return r.code == 200 ? FtpStatus{} : fromReply(r);
    }

    // Of the six numbers in the 227 reply, only the last two, the port, are used. For example,
    // (10,0,0,1,19,137) gives port 19*256+137 = 5001.
    FtpStatus openPassive(Session& s, DataChannel& channel) {
        const Reply r = s.command("PASV");
        if (r.code != 227) return fromReply(r);
        const size_t open = r.text.find('(');
        unsigned v[6] = {};
        if (open == std::string::npos ||
            std::sscanf(r.text.c_str() + open + 1, "%u,%u,%u,%u,%u,%u", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6 ||
            v[4] > 255 || v[5] > 255)
            return {kFtpExtendedError, vb::codepage::decode(r.text, vb::codepage::kCodePageGbk)};
        // The peer's own address, not the one the reply names: a server cannot point the
        // client's data connection at a third machine.
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        if (::getpeername(s.control.get(), reinterpret_cast<sockaddr*>(&peer), &len) != 0)
            return {kFtpConnectionAborted, {}};
        const uint16_t port = uint16_t(v[4] << 8 | v[5]);
        if (peer.ss_family == AF_INET) reinterpret_cast<sockaddr_in&>(peer).sin_port = htons(port);
        else reinterpret_cast<sockaddr_in6&>(peer).sin6_port = htons(port);
        channel.data = Socket(connectTo(reinterpret_cast<sockaddr*>(&peer), len));
        return channel.data.valid() ? FtpStatus{} : FtpStatus{kFtpCannotConnect, {}};
    }

    // Guards both maps and next_. Sessions are owned here and freed when closed or when this
    // object goes away.
    std::mutex mutex_;
    std::map<FtpHandle, std::unique_ptr<Session>> sessions_;
    std::map<FtpHandle, Search> searches_;
    FtpHandle next_ = 1;
};

}  // namespace

Ftp& systemFtp() {
    static PosixFtp instance;
    return instance;
}

vb::String ftpErrorText(uint32_t code) { return ftpErrorTextOfOurOwn(code); }

}  // namespace platform
