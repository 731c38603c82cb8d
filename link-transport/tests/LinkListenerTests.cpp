/*
 * Starts LinkListener on loopback and checks the connections it hands out, the service it
 * advertises, and how start() and cancel() end. Plain sockets of the same process play the
 * connecting side, which lets the tests look up both ends of a connection by port. A fake
 * advertiser records what is published and counts the advertisements still alive, since destroying
 * the returned handle is what withdraws one.
 */
#include "quillaro/link-transport/LinkListener.h"

#include <netinet/tcp.h>

#include "LinkTestSupport.h"
#include "quillaro/link/LinkCodec.h"

namespace quillaro {
namespace {

using namespace std::chrono_literals;
using test::run;

// Records what a listener advertises, and when the advertisement is withdrawn.
struct FakeAdvertiser final : ServiceAdvertiser {
    struct Published {
        LinkAdvertisement service;
        std::uint16_t port;
    };
    std::mutex mutex;
    std::vector<Published> published;
    // Shared with the handles, so one destroyed after the advertiser still has a counter to lower.
    // It is atomic because the tests poll it without taking the mutex.
    std::shared_ptr<std::atomic<int>> live = std::make_shared<std::atomic<int>>(0);

    struct Handle final : Advertisement {
        std::shared_ptr<std::atomic<int>> live;
        explicit Handle(std::shared_ptr<std::atomic<int>> l) : live(std::move(l)) { ++*live; }
        ~Handle() override { --*live; }
    };
    std::unique_ptr<Advertisement> publish(const LinkAdvertisement& service, std::uint16_t port) override {
        std::lock_guard lock(mutex);
        published.push_back({service, port});
        return std::make_unique<Handle>(live);
    }
};

// The port the system chose for this socket's own end. The listener sees it as the remote port,
// which is how the tests match an accepted connection to the socket that made it.
std::uint16_t localPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

TEST(LinkListener, HandsOutConnectionsInArrivalOrderBeforeTheirHandshake) {
    LinkListener listener(LinkParameters::pairing(), std::nullopt, test::onLoopback());
    const auto port = run(listener.start());
    ASSERT_NE(port, 0);

    // Two Macs, one after the other, as plain sockets.
    std::vector<int> macs;
    for (int i = 0; i < 2; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        macs.push_back(fd);
        // Waits until the accepted end exists in this process before the next socket connects.
        // Without this the two could be accepted close together and their order would prove
        // little.
        ASSERT_TRUE(test::waitUntil([&] { return test::socketWithPeerPort(localPort(fd)) >= 0; }));
    }
    for (int i = 0; i < 2; ++i) {
        auto accepted = test::next(listener.connections());
        ASSERT_TRUE(accepted);
        const auto& place = std::get<LinkEndpoint::HostPort>((*accepted)->endpoint().place);
        EXPECT_EQ(place.port, localPort(macs[i]));
        // Not started: what the Mac sends waits until the consumer starts it.
        const Bytes frame = LinkCodec::frame(LinkMessage::ping(Ping{double(i)})).encoded();
        ::send(macs[i], frame.data(), frame.size(), MSG_NOSIGNAL);
        // The ping was sent before the start, so reading it after start() shows that early bytes
        // are kept and not lost.
        EXPECT_FALSE((*accepted)->isClosed());
        run((*accepted)->start(10s));
        EXPECT_EQ(test::next((*accepted)->messages()), LinkMessage::ping(Ping{double(i)}));
        // The phone's end has the link's socket options too.
        const int fd = test::socketWithPeerPort(localPort(macs[i]));
        ASSERT_GE(fd, 0);
        EXPECT_EQ(test::socketOption(fd, IPPROTO_TCP, TCP_NODELAY), 1);
        EXPECT_EQ(test::socketOption(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
        EXPECT_EQ(test::socketOption(fd, IPPROTO_TCP, TCP_KEEPIDLE), 2);
    }
    for (int fd : macs) ::close(fd);
    listener.cancel();
}

TEST(LinkListener, CancelEndsTheConnectionsAndWithdrawsTheService) {
    auto advertiser = std::make_shared<FakeAdvertiser>();
    const Uuid id = Uuid::random();
    LinkListener listener(LinkParameters::pairing(), LinkAdvertisement::link(LinkService::pairing, "Ana’s iPhone", id),
                          test::onLoopback(advertiser));
    const auto port = run(listener.start());
    {
        std::lock_guard lock(advertiser->mutex);
        ASSERT_EQ(advertiser->published.size(), 1u);
        EXPECT_EQ(advertiser->published[0].port, port);
        EXPECT_EQ(advertiser->published[0].service, LinkAdvertisement::link(LinkService::pairing, "Ana’s iPhone", id));
    }
    EXPECT_EQ(advertiser->live->load(), 1);
    // Ends only when next() yields nothing, which is the end of the stream. The flag is held by
    // reference and must outlive the task.
    auto loop = [](AsyncStream<std::shared_ptr<LinkConnection>> connections, bool& ended) -> QCoro::Task<> {
        while (co_await connections.next()) {
        }
        ended = true;
    };
    bool ended = false;
    auto consumer = loop(listener.connections(), ended);
    // The consumer is already waiting for a connection at this point, so cancel() has to wake it
    // and not merely refuse later reads.
    listener.cancel();
    run(std::move(consumer));
    EXPECT_TRUE(ended);
    // The advertisement may be withdrawn a little after the stream has ended, hence the wait.
    EXPECT_TRUE(test::waitUntil([&] { return advertiser->live->load() == 0; }));
}

TEST(LinkListener, WithoutAServiceNothingIsAdvertised) {
    auto advertiser = std::make_shared<FakeAdvertiser>();
    LinkListener listener(LinkParameters::pairing(), std::nullopt, test::onLoopback(advertiser));
    run(listener.start());
    // Read under the same mutex that publish() takes when it adds an entry.
    std::lock_guard lock(advertiser->mutex);
    EXPECT_TRUE(advertiser->published.empty());
}

TEST(LinkListener, StartThrowsClosedWhenCancelledFirstAndTheBindFailure) {
    {
        LinkListener listener(LinkParameters::pairing(), std::nullopt, test::onLoopback());
        // The task is created before cancel() but its result is collected afterwards, so a start
        // overtaken by a cancel must report closed.
        auto start = listener.start();
        listener.cancel();
        try {
            run(std::move(start));
            ADD_FAILURE() << "started after cancel";
        } catch (const LinkConnectionError& e) {
            EXPECT_EQ(e, LinkConnectionError::closed());
        }
    }
    {
        LinkListener::Options options;
        // The address belongs to a block reserved for documentation, so binding to it is expected
        // to fail.
        options.address = QHostAddress("192.0.2.1");  // no interface of this machine has it
        LinkListener listener(LinkParameters::pairing(), std::nullopt, options);
        EXPECT_THROW(run(listener.start()), LinkTransportError);
    }
}

}  // namespace
}  // namespace quillaro
