/*
 * Frames WireClient's HTTP exchanges with chromedriver. frameReply inspects whatever bytes have
 * arrived so far and reports Incomplete, Complete or Bad. WireClient::exchange builds the request
 * and calls attempt, which connects when needed, writes, and reads until frameReply settles or the
 * deadline passes. attempt reports whether the request went out on an already open connection, and
 * exchange uses that to allow exactly one retry.
 */
#include "lib/webdriver/wire.h"

#include <chrono>

namespace qm::webdriver {

namespace {

// ASCII-only and locale-free; header names are ASCII.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(prefix[i])) return false;
    return true;
}

// Trailing '\r' is also dropped, in case a line still carries it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

// Before the blank line, more than 65536 bytes is Bad. Five or more bytes not starting with
// "HTTP/" are also Bad, while fewer bytes stay Incomplete because they may still grow into
// "HTTP/".
ReplyFrame frameReply(std::string_view buffer) {
    ReplyFrame f;
    const size_t end = buffer.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        if (buffer.size() > 65536) {
            f.state = ReplyFrame::Bad;
            f.why = "reply headers too long";
        } else if (buffer.size() >= 5 && !buffer.starts_with("HTTP/")) {
            f.state = ReplyFrame::Bad;
            f.why = "not an HTTP reply";
        }
        return f;
    }
    const std::string_view head = buffer.substr(0, end);
    if (!head.starts_with("HTTP/")) {
        f.state = ReplyFrame::Bad;
        f.why = "not an HTTP reply";
        return f;
    }
    // The status is read from the digits after the first blank. "HTTP/1.1 404 Not Found" gives
    // 404; with no blank, status stays 0. The status < 1000 test stops accumulation after a few
    // digits.
    const size_t firstBlank = head.find(' ');
    int32_t status = 0;
    for (size_t i = firstBlank == std::string_view::npos ? head.size() : firstBlank + 1;
         i < head.size() && head[i] >= '0' && head[i] <= '9' && status < 1000; ++i)
        status = status * 10 + (head[i] - '0');
    bool haveLength = false;
    uint64_t length = 0;
    // Scanning starts after the first CRLF, skipping the status line. The last header has no CRLF
    // inside head, so lineEnd is npos there and the loop ends.
    size_t lineStart = head.find("\r\n");
    while (lineStart != std::string_view::npos) {
        lineStart += 2;
        size_t lineEnd = head.find("\r\n", lineStart);
        const std::string_view line = head.substr(lineStart, lineEnd == std::string_view::npos ? std::string_view::npos
                                                                                               : lineEnd - lineStart);
        if (startsWithIgnoringCase(line, "content-length:")) {
            const std::string_view value = trim(line.substr(15));
            // Twelve digits cannot overflow uint64. An empty or longer value leaves the scan,
            // keeping whatever an earlier Content-Length line set. A later valid line overrides an
            // earlier one, because length restarts at 0.
            if (value.empty() || value.size() > 12) break;
            length = 0;
            for (char c : value) {
                if (c < '0' || c > '9') {
                    f.state = ReplyFrame::Bad;
                    f.why = "bad Content-Length";
                    return f;
                }
                length = length * 10 + uint64_t(c - '0');
            }
            haveLength = true;
        }
        lineStart = lineEnd;
    }
    if (!haveLength) {
        f.state = ReplyFrame::Bad;
        f.why = "reply without Content-Length";
        return f;
    }
    // kMaxReplyBytes is 256 MiB (268435456), so 268435457 is Bad.
    if (length > kMaxReplyBytes) {
        f.state = ReplyFrame::Bad;
        f.why = "reply larger than 256 MB";
        return f;
    }
    f.status = status;
    // The body follows the four bytes of CRLFCRLF. It is Complete once bodyLength bytes are
    // present; extra bytes beyond it are left for attempt to judge.
    f.bodyStart = end + 4;
    f.bodyLength = size_t(length);
    if (buffer.size() - f.bodyStart >= f.bodyLength) f.state = ReplyFrame::Complete;
    return f;
}

// A new port drops the open connection so the next exchange connects there; the same port keeps
// it.
void WireClient::setPort(uint16_t port) {
    if (port != port_) connection_.close();
    port_ = port;
}

WireReply WireClient::attempt(const std::string& request, uint32_t timeoutMs, bool& sentOnKeptConnection) {
    WireReply reply;
    // This is true only when the request goes out on a connection left open by an earlier
    // exchange; only then may exchange try again.
    sentOnKeptConnection = connection_.isOpen();
    if (!connection_.isOpen()) {
        const platform::LoopbackStatus c = connection_.connect(port_, kConnectTimeoutMs);
        if (!c) {
            reply.failure = c.reason;
            return reply;
        }
    }
    // On a write failure the flag keeps its value, so a failed write on a kept connection is
    // retried once on a fresh one.
    if (const platform::LoopbackStatus w = connection_.write(request); !w) {
        connection_.close();
        reply.failure = w.reason;
        return reply;
    }
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole reply, not each read.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string buffer;
    for (;;) {
        const ReplyFrame f = frameReply(buffer);
        if (f.state == ReplyFrame::Complete) {
            reply.received = true;
            reply.status = f.status;
            reply.body = buffer.substr(f.bodyStart, f.bodyLength);
            // Bytes past the body mean the stream no longer lines up with requests, so the next
            // exchange reconnects.
            if (buffer.size() != f.bodyStart + f.bodyLength) connection_.close();  // out of step: start afresh
            return reply;
        }
        // Bad and timeout clear the flag: the server answered or stalled, so resending would not
        // help.
        if (f.state == ReplyFrame::Bad) {
            connection_.close();
            sentOnKeptConnection = false;
            reply.failure = f.why;
            return reply;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            connection_.close();
            sentOnKeptConnection = false;
            reply.failure = "no reply within " + std::to_string(timeoutMs) + " ms";
            return reply;
        }
        // Passing the remaining time keeps one read from outlasting the deadline.
        const platform::LoopbackStatus r = connection_.readSome(buffer, uint32_t(left));
        if (!r) {
            connection_.close();
            // A kept connection closed before any byte of the reply: worth one more try.
            if (!(buffer.empty() && r.failure == platform::LoopbackFailure::Closed)) sentOnKeptConnection = false;
            reply.failure = buffer.empty() ? r.reason : "reply cut short";
            return reply;
        }
    }
}

WireReply WireClient::exchange(std::string_view method, std::string_view path, std::string_view body,
                               uint32_t timeoutMs) {
    std::string request;
    request.reserve(160 + body.size());
    request.append(method).append(" ").append(path).append(" HTTP/1.1\r\nHost: 127.0.0.1:");
    request.append(std::to_string(port_)).append("\r\n");
    if (!body.empty()) request.append("Content-Type: application/json; charset=utf-8\r\n");
    request.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n\r\n").append(body);

    bool kept = false;
    WireReply reply = attempt(request, timeoutMs, kept);
    // Every path that leaves kept true has closed the connection, so the second attempt connects
    // afresh. Its result is returned whatever it is, so there are at most two attempts.
    if (!reply.received && kept) reply = attempt(request, timeoutMs, kept);
    return reply;
}

}  // namespace qm::webdriver
