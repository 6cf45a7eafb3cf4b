#include "platform/loopback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Reads until `want` bytes have come (or a read fails).
std::string readExactly(LoopbackConnection& c, size_t want, uint32_t timeoutMs = 5000) {
    std::string got;
    // readSome appends, so each pass adds to got. A failed read such as TimedOut or Closed ends
    // the loop early, and the shorter text then shows up in the test's comparison.
    while (got.size() < want)
        if (!c.readSome(got, timeoutMs)) break;
    return got;
}

TEST(Loopback, AConnectionCarriesBytesBothWays) {
    LoopbackListener listener;
    ASSERT_TRUE(listener.listen());
    ASSERT_NE(listener.port(), 0);

    LoopbackConnection client, server;
    ASSERT_TRUE(client.connect(listener.port(), 2000));
    ASSERT_TRUE(listener.accept(server, 2000));
    EXPECT_TRUE(client.isOpen());

    // Text with bytes above 0x7F and a NUL travels unchanged.
    const std::string request("POST /x HTTP/1.1\r\n\r\n\xe4\xb8\xad\0end", 26);
    // The length is given explicitly because the embedded NUL would otherwise end the string.
    ASSERT_TRUE(client.write(request));
    EXPECT_EQ(readExactly(server, request.size()), request);
    ASSERT_TRUE(server.write("reply"));
    EXPECT_EQ(readExactly(client, 5), "reply");
}

TEST(Loopback, ALargeWriteArrivesWholeWhileThePeerReads) {
    LoopbackListener listener;
    ASSERT_TRUE(listener.listen());
    LoopbackConnection client, server;
    ASSERT_TRUE(client.connect(listener.port(), 2000));
    ASSERT_TRUE(listener.accept(server, 2000));

    // A 4 MiB write is far larger than a socket's buffers, so write must loop on partial sends.
    // That can finish only while the reader thread drains the other end. The 23-letter cycle makes
    // a chunk that is dropped or moved show up as a mismatch.
    std::string big(4 << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 23);
    std::string received;
    std::thread reader([&] { received = readExactly(server, big.size()); });
    EXPECT_TRUE(client.write(big));
    reader.join();
    EXPECT_EQ(received.size(), big.size());
    // The comparison uses == instead of EXPECT_EQ so that a failure does not print two 4 MiB
    // strings.
    EXPECT_TRUE(received == big);
}

TEST(Loopback, AReadEndsAtItsBoundOrAtThePeersClose) {
    LoopbackListener listener;
    ASSERT_TRUE(listener.listen());
    LoopbackConnection client, server;
    ASSERT_TRUE(client.connect(listener.port(), 2000));
    ASSERT_TRUE(listener.accept(server, 2000));

    std::string got;
    const auto start = Clock::now();
    // Nothing was written, so this read can end only at its 200 ms bound. The check allows 150 ms
    // below for timer slack and catches a read that ignores its bound by failing at 2000.
    const LoopbackStatus quiet = client.readSome(got, 200);
    const long long waited = msSince(start);
    EXPECT_EQ(quiet.failure, LoopbackFailure::TimedOut);
    EXPECT_GE(waited, 150);
    EXPECT_LT(waited, 2000);
    EXPECT_TRUE(got.empty());

    ASSERT_TRUE(server.write("last"));
    // The close comes after the write, so the client must first get "last" and only then see the
    // end as Closed.
    server.close();
    EXPECT_EQ(readExactly(client, 4), "last");
    EXPECT_EQ(client.readSome(got, 2000).failure, LoopbackFailure::Closed);
}

TEST(Loopback, AClosedPortRefusesAndAnOpenOneAccepts) {
    const std::optional<uint16_t> free = pickFreeLoopbackPort();
    ASSERT_TRUE(free.has_value());
    ASSERT_NE(*free, 0);

    LoopbackConnection c;
    const auto start = Clock::now();
    // Nothing listens on the picked port, because pickFreeLoopbackPort has already closed its
    // listener. On loopback the refusal comes at once, well under the 2000 ms bound.
    const LoopbackStatus refused = c.connect(*free, 2000);
    EXPECT_EQ(refused.failure, LoopbackFailure::Refused) << refused.reason;
    EXPECT_NE(refused.systemError, 0u);
    EXPECT_FALSE(refused.reason.empty());
    EXPECT_LT(msSince(start), 1900);  // refused at once, not at the bound
    EXPECT_FALSE(c.isOpen());
    EXPECT_FALSE(loopbackPortAccepts(*free, 500));
    std::string none;
    // A failed connect leaves no socket behind, so both read and write report Closed without
    // trying the system call.
    EXPECT_EQ(c.readSome(none, 10).failure, LoopbackFailure::Closed);
    EXPECT_EQ(c.write("x").failure, LoopbackFailure::Closed);

    // The free port can be listened on; then it accepts.
    LoopbackListener listener;
    ASSERT_TRUE(listener.listen(*free));
    EXPECT_EQ(listener.port(), *free);
    EXPECT_TRUE(loopbackPortAccepts(*free, 2000));

    // A port in use cannot be taken by a second listener.
    LoopbackListener second;
    // The first listener still holds the port, so a second listen on it fails.
    EXPECT_FALSE(second.listen(*free));
}

TEST(Loopback, TwoFreePortsInARowAreUsable) {
    const auto a = pickFreeLoopbackPort();
    // Holding port a open means the next pick cannot hand it out again, so b must differ from a.
    LoopbackListener holding;
    ASSERT_TRUE(a && holding.listen(*a));
    const auto b = pickFreeLoopbackPort();
    ASSERT_TRUE(b.has_value());
    EXPECT_NE(*a, *b);
}

}  // namespace
}  // namespace platform
