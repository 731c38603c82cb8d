/*
 * Runs LinkConnection against a raw loopback socket that sends and reads hand-made bytes, and
 * checks receiving, starting, closing, silence, sending, socket options and the hello exchange.
 * The test body stays on the main thread and drives its coroutines through run(), while the
 * connection also works on a thread of its own, so state changes are often awaited with
 * waitUntil(). Time limits are reached by advancing a manual timer, usually after waiting for the
 * expected timeout to be scheduled on it.
 */
#include "quillaro/link-transport/LinkConnection.h"

#include <netinet/tcp.h>

#include <thread>

#include <QThread>

#include "LinkTestSupport.h"
#include "quillaro/link/FrameDecoder.h"
#include "quillaro/link/LinkCodec.h"

namespace quillaro {
namespace {

using namespace std::chrono_literals;
using test::rawFrame;
using test::run;
using test::waitUntil;

std::string pingJson(int n) { return R"({"v":1,"type":"ping","body":{"sentAt":)" + std::to_string(n) + "}}"; }

LinkMessage ping(double at) { return LinkMessage::ping(Ping{at}); }

// A started plain connection to a raw peer.
struct Connected {
    test::RawPeer peer;
    std::shared_ptr<ManualLinkTimer> timer = std::make_shared<ManualLinkTimer>();
    std::shared_ptr<LinkConnection> connection;

    explicit Connected(LinkParameters parameters = LinkParameters::pairing()) {
        connection = LinkConnection::to(LinkEndpoint::hostPort(QHostAddress::LocalHost, peer.port()),
                                        std::move(parameters), {timer, nullptr});
        // The start has to be under way before accept(), which blocks the main thread until a
        // connection comes in. Connecting therefore must not depend on this thread's event loop.
        auto start = connection->start(10s);
        peer.accept();
        run(std::move(start));
    }
};

// One row of the receiving table: what the peer writes, and what must come out of the connection.
// Besides being checked itself, closes decides how far the test reads the message stream.
struct ReceiveCase {
    const char* name;
    std::vector<Bytes> writes;  // each one send() of the peer
    bool peerCloses;
    std::vector<LinkMessage> messages;
    std::vector<std::size_t> fileSizes;
    bool closes;
};

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(LinkConnectionReceiving, CutsTheStreamIntoFramesByChannel) {
    const Bytes one = rawFrame(0, pingJson(1));
    const Bytes two = rawFrame(0, pingJson(2));
    // Exactly 8 × 1'048'576 bytes, the largest payload that must pass. The rejected case announces
    // one byte more and sends no payload at all, so the length in the header alone has to close
    // the connection.
    const Bytes bigFile = rawFrame(2, 8'388'608, Bytes(8'388'608, 7));
    // The split case cuts after 3 bytes, inside the five-byte header, and again before the last
    // payload byte. In the oversized case the ping written ahead of the bad header is expected to
    // be lost too, since both go out in the same write.
    const std::vector<ReceiveCase> cases = {
        {"split over several reads", {Bytes(one.begin(), one.begin() + 3), Bytes(one.begin() + 3, one.end() - 1),
                                      Bytes(one.end() - 1, one.end())}, false, {ping(1)}, {}, false},
        {"several frames in one read", {joined({one, two, rawFrame(2, "abc")})}, false, {ping(1), ping(2)}, {3}, false},
        {"bad JSON skipped", {joined({rawFrame(0, "{nope"), two})}, false, {ping(2)}, {}, false},
        {"unknown type delivered", {rawFrame(0, R"({"v":1,"type":"wave","body":{}})")}, false,
         {LinkMessage::unsupported("wave")}, {}, false},
        {"largest payload accepted", {bigFile}, false, {}, {8'388'608}, false},
        {"payload above the largest closes", {joined({one, rawFrame(2, 8'388'609, {})})}, false, {}, {}, true},
        {"channel 3 closes", {joined({rawFrame(3, "x"), two})}, false, {}, {}, true},
        {"bytes with the end of the stream", {joined({one, two})}, true, {ping(1), ping(2)}, {}, true},
        // More than the socket buffers at once: the rest still comes before the end.
        {"a burst of megabytes with the end of the stream",
         {joined({rawFrame(2, 1'500'000, Bytes(1'500'000, 1)), rawFrame(2, 700'000, Bytes(700'000, 2)), one})}, true,
         {ping(1)}, {1'500'000, 700'000}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connected link;
        for (const auto& bytes : c.writes) link.peer.write(bytes);
        if (c.peerCloses) link.peer.closeConnection();
        std::vector<LinkMessage> messages;
        // When the connection must close, this reads until the stream ends, so a surplus message
        // shows up as a mismatch. When it stays open, it stops at the expected count, because one
        // more next() would wait for a message that never comes.
        while (messages.size() < c.messages.size() || c.closes) {
            auto message = test::next(link.connection->messages());
            if (!message) break;
            messages.push_back(std::move(*message));
        }
        EXPECT_EQ(messages, c.messages);
        std::vector<std::size_t> sizes;
        // Stops at the expected count for the same reason. For connections that close, the drain
        // below then proves that no further file frame was left.
        while (sizes.size() < c.fileSizes.size()) {
            auto frame = test::next(link.connection->frames());
            if (!frame) break;
            sizes.push_back(frame->payload.size());
        }
        EXPECT_EQ(sizes, c.fileSizes);
        if (c.closes) {
            // The end of the message stream can be seen before the closed state is, hence the
            // wait.
            EXPECT_TRUE(waitUntil([&] { return link.connection->isClosed(); }));
            EXPECT_TRUE(test::drain(link.connection->frames()).empty());
        } else {
            EXPECT_FALSE(link.connection->isClosed());
        }
    }
}

TEST(LinkConnectionReceiving, KeepsOnlyTheTwoNewestPreviews) {
    Connected link;
    Bytes thirty;
    for (int i = 0; i < 30; ++i) {
        auto frame = rawFrame(1, std::to_string(i));
        thirty.insert(thirty.end(), frame.begin(), frame.end());
    }
    link.peer.write(joined({thirty, rawFrame(0, pingJson(9))}));
    // The ping comes after every preview, so once it is in the previews are too.
    EXPECT_EQ(test::next(link.connection->messages()), ping(9));
    // drain() reads up to the end of the stream, which an open connection never reaches. The
    // previews still held must survive the close: of the payloads "0" to "29" only "28" and "29"
    // are left.
    link.peer.closeConnection();
    std::vector<std::string> seen;
    for (const auto& frame : test::drain(link.connection->previews())) {
        seen.emplace_back(frame.payload.begin(), frame.payload.end());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"28", "29"}));
}

TEST(LinkConnectionStarting, FailsAtOnceWhenRefused) {
    int port = 0;
    {
        test::RawPeer gone;  // a port that was free a moment ago, now closed
        port = gone.port();
    }
    auto connection = LinkConnection::to(LinkEndpoint::hostPort(QHostAddress::LocalHost, std::uint16_t(port)),
                                         LinkParameters::pairing(), {std::make_shared<ManualLinkTimer>(), nullptr});
    // Nobody advances the manual timer here, so the error has to come from the refused connection
    // and not from the 10 s limit.
    EXPECT_THROW(run(connection->start(10s)), LinkTransportError);
    EXPECT_TRUE(connection->isClosed());
    // A failed start must also end the streams, or a reader would wait forever.
    EXPECT_FALSE(test::next(connection->messages()).has_value());
}

// A TLS client whose peer accepts TCP but never answers the handshake stays pending.
struct Pending {
    // Members are initialised in the order of declaration: the connection uses the peer's port and
    // the timer, so both must stand before it.
    test::RawPeer peer;
    std::shared_ptr<ManualLinkTimer> timer = std::make_shared<ManualLinkTimer>();
    std::shared_ptr<LinkConnection> connection =
        LinkConnection::to(LinkEndpoint::hostPort(QHostAddress::LocalHost, peer.port()),
                           LinkParameters::client(Uuid::random(), SymmetricKey(Bytes(32, 1))), {timer, nullptr});
    std::optional<QCoro::Task<>> start;

    Pending() {
        start.emplace(connection->start(10s));
        peer.accept();
        // Waits until the start has scheduled its timeout, so that the time a test advances counts
        // towards it. EXPECT is used because the ASSERT macros return from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(waitUntil([&] { return timer->pending() == 1; }));
    }
    // How the start ended: "ready", "closed", "timedOut" or "transport".
    std::string outcome() {
        try {
            run(std::move(*start));
            return "ready";
        } catch (const LinkConnectionError& e) {
            return e.kind() == LinkConnectionError::Kind::closed ? "closed" : "timedOut";
        } catch (const LinkTransportError&) {
            return "transport";
        }
    }
};

TEST(LinkConnectionStarting, TimesOutWhenTheHandshakeNeverComes) {
    Pending pending;
    // One millisecond short of the 10 s limit the connection must still be open; the 1 ms added
    // below reaches it exactly. Processing events in between gives a close that came too early the
    // chance to show.
    pending.timer->advance(9'999ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pending.connection->isClosed());
    pending.timer->advance(1ms);
    EXPECT_EQ(pending.outcome(), "timedOut");
    EXPECT_TRUE(pending.connection->isClosed());
    EXPECT_FALSE(test::next(pending.connection->messages()).has_value());
}

TEST(LinkConnectionStarting, CancelWhilePendingThrowsClosed) {
    Pending pending;
    pending.connection->cancel();
    EXPECT_EQ(pending.outcome(), "closed");
    // The timeout that comes later finds the start finished and does nothing.
    pending.timer->advance(10s);
    EXPECT_TRUE(pending.connection->isClosed());
}

TEST(LinkConnectionStarting, ATimeoutAfterReadinessDoesNothing) {
    Connected link;
    // The start has already succeeded, yet its timeout is still on the timer. Advancing by 10 s
    // makes it fire late, and the ping read afterwards shows that the connection still works.
    ASSERT_TRUE(waitUntil([&] { return link.timer->pending() == 1; }));
    link.timer->advance(10s);
    link.peer.write(rawFrame(0, pingJson(3)));
    EXPECT_EQ(test::next(link.connection->messages()), ping(3));
    EXPECT_FALSE(link.connection->isClosed());
}

TEST(LinkConnectionClosing, WakesEveryWaiterAndLaterOnesAtOnce) {
    Connected link;
    int woken = 0;
    // The coroutine takes the shared pointer by value, so its own frame keeps the connection alive
    // while it is suspended. The counter is only referenced and has to outlive both tasks.
    auto waiter = [](std::shared_ptr<LinkConnection> c, int& count) -> QCoro::Task<> {
        co_await c->waitUntilClosed();
        ++count;
    };
    auto first = waiter(link.connection, woken);
    auto second = waiter(link.connection, woken);
    QCoreApplication::processEvents();
    EXPECT_EQ(woken, 0);
    link.connection->cancel();
    EXPECT_TRUE(waitUntil([&] { return woken == 2; }));
    // This wait begins after the close and must return without any further event to wake it.
    run(link.connection->waitUntilClosed());
    EXPECT_THROW(run(link.connection->send(ping(1))), LinkConnectionError);
}

TEST(LinkConnectionWatchdog, ClosesOnlyAfterTheLimitOfSilence) {
    Connected link;
    ASSERT_TRUE(waitUntil([&] { return link.timer->pending() == 1; }));  // the start timeout
    // Fires the leftover start timeout first. From here on, one pending entry on the timer can
    // only be the silence check.
    link.timer->advance(10s);
    ASSERT_TRUE(waitUntil([&] { return link.timer->pending() == 0; }));
    link.connection->closesWhenSilent(LinkConnection::silenceLimit);
    ASSERT_TRUE(waitUntil([&] { return link.timer->pending() == 1; }));

    // A message every 5 s keeps it open; each check reschedules the next.
    const auto step = [&](std::chrono::milliseconds by) {
        link.timer->advance(by);
        return waitUntil([&] { return link.timer->pending() == 1 || link.connection->isClosed(); });
    };
    // Six rounds of 2 × 2.5 s make 30 s in all, far beyond the 8 s of silence tried below, so the
    // connection stays open only if the messages reset the count. Reading each ping back makes
    // sure it has arrived before time moves on.
    for (int i = 0; i < 6; ++i) {
        for (int part = 0; part < 2; ++part) ASSERT_TRUE(step(2'500ms));
        link.peer.write(rawFrame(0, pingJson(i)));
        ASSERT_EQ(test::next(link.connection->messages()), ping(i));
    }
    EXPECT_FALSE(link.connection->isClosed());

    // Silent from here (the last message came at the last advance): still open after 8 s...
    ASSERT_TRUE(step(8'000ms));
    EXPECT_FALSE(link.connection->isClosed());
    // ...and closed by the next check, a third of the limit later.
    ASSERT_TRUE(step(2'667ms));
    EXPECT_TRUE(link.connection->isClosed());
}

// Four threads each send `frames` frames of `size` bytes; the peer must read them whole, each
// thread's in its order.
void sendFromFourThreads(int frames, std::size_t size) {
    Connected link;
    std::vector<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        threads.push_back(QThread::create([connection = link.connection, t, frames, size] {
            QCoro::waitFor([](std::shared_ptr<LinkConnection> c, int tag, int count, std::size_t bytes) -> QCoro::Task<> {
                for (int i = 0; i < count; ++i) {
                    Bytes payload(bytes, static_cast<std::uint8_t>(tag));
                    // The first byte numbers the frame within its thread and the others carry the
                    // thread's tag. The size must be at least 2, because the check below reads the
                    // tag from payload[1]. Numbers wrap at 256 on both sides of the comparison.
                    payload[0] = static_cast<std::uint8_t>(i);
                    LinkFrame frame{LinkChannel::files, std::move(payload)};
                    co_await c->send(std::move(frame));
                }
            }(connection, t, frames, size));
        }));
        threads.back()->start();
    }
    FrameDecoder decoder(FrameDecoder::defaultMaximumPayload);
    std::vector<LinkFrame> received;
    // Each frame adds 5 header bytes to its payload: 200 frames of 3000 bytes from four threads
    // make 4 × 200 × 3005 = 2'404'000 bytes. Reading comes before joining the threads, as senders
    // may be held up while the socket buffers are full.
    const Bytes bytes = link.peer.read(4 * std::size_t(frames) * (size + 5));
    received = decoder.feed(bytes);
    // Joined before the first ASSERT, which returns from the function on failure and would leave
    // the threads running and undeleted.
    for (auto* thread : threads) {
        thread->wait();
        delete thread;
    }
    ASSERT_EQ(received.size(), 4u * std::size_t(frames));
    std::vector<int> nextOf(4, 0);
    for (const auto& frame : received) {
        const auto tag = frame.payload[1];
        // Has to be an ASSERT, since the tag is used as an index into the four counters below.
        ASSERT_LT(tag, 4);
        EXPECT_TRUE(std::all_of(frame.payload.begin() + 1, frame.payload.end(), [&](auto b) { return b == tag; }));
        EXPECT_EQ(frame.payload[0], static_cast<std::uint8_t>(nextOf[tag]++));
    }
}

TEST(LinkConnectionSending, FramesFromFourThreadsNeverInterleave) {
    sendFromFourThreads(200, 3000);
    SCOPED_TRACE("frames that go out in several pieces");
    sendFromFourThreads(6, 1'000'000);
}

// The interface a socket is bound to, empty when it is bound to none. The "?" for an unreadable
// option keeps that failure apart from the unbound case.
std::string device(int fd) {
    char name[64] = {};
    socklen_t length = sizeof name;
    if (getsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, name, &length) != 0) return "?";
    return std::string(name, strnlen(name, length));
}

TEST(LinkConnectionOptions, NoDelayKeepAliveAndTheRequiredInterface) {
    struct Case {
        std::optional<std::string> over;
        std::string bound;
    };
    for (const auto& c : {Case{std::nullopt, ""}, Case{"lo", "lo"}}) {
        test::RawPeer peer;
        auto parameters = LinkParameters::pairing();
        parameters.requiredInterface = c.over;
        auto connection = LinkConnection::to(LinkEndpoint::hostPort(QHostAddress::LocalHost, peer.port()), parameters);
        auto start = connection->start(10s);
        peer.accept();
        run(std::move(start));
        // Finds the connection's own end: its remote port is the listening port, while the socket
        // accepted by the peer has the client's port as its remote one.
        const int fd = test::socketWithPeerPort(peer.port());
        ASSERT_GE(fd, 0);
        EXPECT_EQ(test::socketOption(fd, IPPROTO_TCP, TCP_NODELAY), 1);
        EXPECT_EQ(test::socketOption(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
        EXPECT_EQ(test::socketOption(fd, IPPROTO_TCP, TCP_KEEPIDLE), 2);
        EXPECT_EQ(device(fd), c.bound);
        connection->cancel();
    }
}

TEST(LinkConnectionOptions, AnInterfaceThatIsNotThereFailsTheStart) {
    test::RawPeer peer;
    auto parameters = LinkParameters::pairing();
    parameters.requiredInterface = "nosuch0";
    auto connection = LinkConnection::to(LinkEndpoint::hostPort(QHostAddress::LocalHost, peer.port()), parameters);
    // The peer is listening and would take the connection, so only the missing interface can make
    // this start fail.
    EXPECT_THROW(run(connection->start(10s)), LinkTransportError);
    EXPECT_TRUE(connection->isClosed());
}

Hello helloOf(const std::string& name) { return Hello{Uuid::random(), name, "2.1", 1}; }

TEST(LinkConnectionHello, DiscardsWhatComesBeforeThePeersHello) {
    Connected link;
    const Hello theirs = helloOf("Ana’s iPhone");
    const Hello mine = helloFromThisApp(Uuid::random(), "Studio");
    auto exchange = link.connection->exchangeHello(mine);
    // Ours went out first, as one control frame.
    const Bytes expected = LinkCodec::frame(LinkMessage::hello(mine)).encoded();
    // Nothing has been written by the peer yet, so our hello must go out without waiting for
    // theirs.
    EXPECT_EQ(link.peer.read(expected.size()), expected);
    link.peer.write(joined({LinkCodec::frame(LinkMessage::status(DeviceStatus{0.5, false, DeviceStatus::Thermal::fair, 1000, false}))
                                .encoded(),
                            LinkCodec::frame(LinkMessage::hello(theirs)).encoded()}));
    EXPECT_EQ(run(std::move(exchange)), theirs);
}

TEST(LinkConnectionHello, EndsWithClosedOrTimedOut) {
    {
        Connected link;
        const Hello mine = helloOf("Mac");
        auto exchange = link.connection->exchangeHello(mine);
        // Takes our hello off the socket before closing. Closing with unread bytes would make the
        // kernel send a reset instead of an ordinary end of stream.
        link.peer.read(LinkCodec::frame(LinkMessage::hello(mine)).encoded().size());
        link.peer.closeConnection();
        try {
            run(std::move(exchange));
            ADD_FAILURE() << "no hello came";
        } catch (const LinkConnectionError& e) {
            EXPECT_EQ(e, LinkConnectionError::closed());
        }
    }
    {
        Connected link;
        ASSERT_TRUE(waitUntil([&] { return link.timer->pending() == 1; }));
        // Clears the start timeout, so the single entry awaited next belongs to the hello limit.
        link.timer->advance(10s);  // the start timeout, long past
        auto exchange = link.connection->exchangeHello(helloOf("Mac"));
        ASSERT_TRUE(waitUntil([&] { return link.timer->pending() == 1; }));
        link.timer->advance(LinkConnection::helloLimit - 1ms);
        QCoreApplication::processEvents();
        EXPECT_FALSE(link.connection->isClosed());
        link.timer->advance(1ms);
        try {
            run(std::move(exchange));
            ADD_FAILURE() << "no hello came";
        } catch (const LinkConnectionError& e) {
            EXPECT_EQ(e, LinkConnectionError::timedOut());
        }
        // The close runs on the connection's own thread.
        EXPECT_TRUE(waitUntil([&] { return link.connection->isClosed(); }));
    }
}

TEST(LinkConnectionHello, ThisAppsHello) {
    const Uuid id = Uuid::random();
    // A missing version is sent as "0", not as an empty text.
    EXPECT_EQ(helloFromThisApp(id, "Studio", std::nullopt), (Hello{id, "Studio", "0", 1}));
    EXPECT_EQ(helloFromThisApp(id, "Studio", "3.2"), (Hello{id, "Studio", "3.2", 1}));
}

}  // namespace
}  // namespace quillaro
