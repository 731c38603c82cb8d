/*
 * Drives PairingChannel, which runs a PairingSession over a framed connection and publishes the
 * session's states as a stream. One test joins two channels over a real loopback connection; the
 * others give a channel a FakeConnection, yield the peer's messages by hand and look at what was
 * sent. Reading a state consumes it, so the order of reads matters in each test. A channel has a
 * state to read as soon as it is made, exchanges messages once start() is called, and takes the
 * user's answer through decide().
 */
#include "quillaro/link-transport/PairingChannel.h"

#include "LinkTestSupport.h"
#include "quillaro/link-transport/LinkConnection.h"
#include "quillaro/link-transport/LinkListener.h"
#include "quillaro/link/LinkCodec.h"
#include "quillaro/link/PairingMath.h"

namespace quillaro {
namespace {

using namespace std::chrono_literals;
using test::run;
using State = PairingSession::State;

// Each call makes a new id, key and nonce, so two sessions share nothing but what they exchange.
PairingSession session(PairingRole role, const std::string& name) {
    return PairingSession(role, PairingDevice{Uuid::random(), name}, P256PrivateKey::generate(), PairingMath::nonce());
}

// A connection whose incoming messages the test gives, which records what is sent and can refuse
// chosen sends.
struct FakeConnection final : FramedConnection {
    AsyncStream<LinkMessage> incoming = AsyncStream<LinkMessage>::unbounded();
    std::vector<LinkKind> sent;
    std::vector<LinkKind> refused;  // kinds whose sends fail

    // The returned copy shares its queue with `incoming`: what a test yields or finishes there
    // later still reaches the channel.
    AsyncStream<LinkMessage> messages() const override { return incoming; }
    QCoro::Task<> send(LinkFrame frame) override {
        const auto message = LinkCodec::decode(frame.payload);
        // The refusal comes before the recording, so `sent` lists the sends that went through.
        if (std::find(refused.begin(), refused.end(), message.which()) != refused.end()) {
            throw LinkTransportError(-1, "refused");
        }
        sent.push_back(message.which());
        // This makes the function a coroutine, so the exception above is stored in the task and
        // reaches the channel when it awaits the send, not at the call.
        co_return;
    }
};

template <class S>
bool is(const std::optional<State>& state) {
    return state && std::holds_alternative<S>(*state);
}

// Reads states until one of kind S (returned) or the end (nothing).
template <class S>
std::optional<S> until(PairingChannel& channel) {
    // States passed over on the way are gone for later reads. If the channel ends in another state
    // than S, the stream's end stops the loop.
    while (auto state = test::next(channel.states())) {
        if (auto* s = std::get_if<S>(&*state)) return *s;
    }
    return std::nullopt;
}

TEST(PairingChannel, BothRolesPairOverARealConnection) {
    LinkListener phoneSide(LinkParameters::pairing(), std::nullopt, test::onLoopback());
    const auto port = run(phoneSide.start());
    auto mac = LinkConnection::to(LinkEndpoint::hostPort(QHostAddress::LocalHost, port), LinkParameters::pairing());
    // Waiting for the Mac's side alone works because pairing is plain: there is no TLS handshake
    // that needs the phone's half at the same time.
    run(mac->start(10s));
    auto phone = test::next(phoneSide.connections());
    ASSERT_TRUE(phone);
    run((*phone)->start(10s));

    auto responder = PairingChannel::make(session(PairingRole::responder, "Ana’s iPhone"), *phone);
    auto initiator = PairingChannel::make(session(PairingRole::initiator, "Studio"), mac);
    responder->start();
    initiator->start();

    const auto macCode = until<PairingSession::Confirming>(*initiator);
    const auto phoneCode = until<PairingSession::Confirming>(*responder);
    ASSERT_TRUE(macCode && phoneCode);
    // Each side works out the code in its own session; the two must agree for the users to compare
    // them. The names are crossed: each side shows the other's.
    EXPECT_EQ(macCode->code, phoneCode->code);
    EXPECT_EQ(macCode->peerName, "Ana’s iPhone");
    EXPECT_EQ(phoneCode->peerName, "Studio");

    initiator->decide(true);
    responder->decide(true);
    const auto macPaired = until<PairingSession::Paired>(*initiator);
    const auto phonePaired = until<PairingSession::Paired>(*responder);
    ASSERT_TRUE(macPaired && phonePaired);
    EXPECT_EQ(macPaired->peer.key, phonePaired->peer.key);

    // The caller closes the connection; after `paired` the states end with nothing more.
    mac->cancel();
    EXPECT_FALSE(test::next(initiator->states()).has_value());
    EXPECT_FALSE(test::next(responder->states()).has_value());
}

TEST(PairingChannel, PublishesTheFirstStateAtOnceAndAResponderWaits) {
    auto connection = std::make_shared<FakeConnection>();
    auto channel = PairingChannel::make(session(PairingRole::responder, "Phone"), connection);
    EXPECT_TRUE(is<PairingSession::Waiting>(test::next(channel->states())));
    channel->start();
    // start() publishes again, so a responder's reader sees Waiting twice.
    EXPECT_TRUE(is<PairingSession::Waiting>(test::next(channel->states())));
    // Lets queued work run first; otherwise a send still waiting in the event loop would go
    // unnoticed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(connection->sent.empty());
}

// The Mac's channel over a fake connection, shown its code: the phone's reply, played by hand,
// has reached it.
std::shared_ptr<PairingChannel> macShowingTheCode(const std::shared_ptr<FakeConnection>& connection) {
    auto mac = session(PairingRole::initiator, "Studio");
    auto phone = session(PairingRole::responder, "Phone");
    // The commit is taken while the test still owns the session, before it is moved into the
    // channel, so the phone's reply can be worked out ahead. The channel sends a commit of its own
    // once started.
    auto response = phone.receive(mac.begin().front());
    auto channel = PairingChannel::make(std::move(mac), connection);
    channel->start();
    connection->incoming.yield(response.front());
    EXPECT_TRUE(until<PairingSession::Confirming>(*channel));
    return channel;
}

TEST(PairingChannel, ALostConnectionWhileTheCodeIsShownFails) {
    auto macConnection = std::make_shared<FakeConnection>();
    auto channel = macShowingTheCode(macConnection);
    // The code can be on show before both sends are recorded, so they are waited for.
    EXPECT_TRUE(test::waitUntil([&] { return macConnection->sent.size() == 2; }));
    EXPECT_EQ(macConnection->sent, (std::vector<LinkKind>{LinkKind::pairCommit, LinkKind::pairReveal}));

    // The end of the incoming messages is how the channel learns that the connection is lost. As
    // the code was not yet confirmed, this is a failure.
    macConnection->incoming.finish();
    const auto last = until<PairingSession::Failed>(*channel);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->failure.kind(), PairingFailure::Kind::unexpected);
    EXPECT_EQ(last->failure.message(), "The connection was lost. Try again.");
    EXPECT_FALSE(test::next(channel->states()).has_value());
}

TEST(PairingChannel, DecideOutsideTheCodePublishesTheSameStateAndSendsNothing) {
    auto connection = std::make_shared<FakeConnection>();
    auto channel = PairingChannel::make(session(PairingRole::responder, "Phone"), connection);
    // Takes the state published by make(), so the next read sees what decide() published.
    test::next(channel->states());
    channel->decide(true);
    EXPECT_TRUE(is<PairingSession::Waiting>(test::next(channel->states())));
    QCoreApplication::processEvents();
    EXPECT_TRUE(connection->sent.empty());
}

TEST(PairingChannel, AFailedSendIsSkippedAndTheChannelGoesOn) {
    auto connection = std::make_shared<FakeConnection>();
    // The first message is refused, but the phone's reply is made by hand and arrives anyway. The
    // exchange can go on, and the reveal is the one send recorded.
    connection->refused = {LinkKind::pairCommit};
    auto channel = macShowingTheCode(connection);
    EXPECT_TRUE(test::waitUntil([&] { return connection->sent.size() == 1; }));
    EXPECT_EQ(connection->sent, (std::vector<LinkKind>{LinkKind::pairReveal}));
}

}  // namespace
}  // namespace quillaro
