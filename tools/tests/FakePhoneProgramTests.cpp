// quillaro-fake-phone in its own process, reached through the link transport as the computer
// reaches a phone: pairing from the computer's initiator, the paired TLS connection, hellos,
// pings, takes started and stopped, offers checked with sha256sum, the inventory, takes received,
// the preview, and the commands on its standard input.

#include <filesystem>

#include <gtest/gtest.h>

#include "Command.h"
#include "ComputerSide.h"
#include "ScratchFolder.h"
#include "SecretTool.h"
#include "quillaro/link-transport/LinkConnection.h"
#include "quillaro/link-transport/LinkConnectionError.h"
#include "quillaro/link-transport/PreviewSampleBuffers.h"
#include "quillaro/link/LinkClock.h"

namespace quillaro {
namespace {

using namespace std::chrono_literals;
using test::FakePhoneProcess;

using test::computer, test::Link, test::Pairing, test::link, test::pair, test::pairingWith, test::portOf;
using test::sha256sum;

// Starts the fake phone as a child process and plays the computer against it, so a test sees just
// the lines it prints, its exit status, the files it leaves and the messages on the link. Most of
// the tests follow one path: start the process, pair to get a peer, open a link with that peer,
// then exchange messages. Misbehaviour is asked for with options at the start or with lines
// written to the process's input. Answers are waited for by kind, so the order in which a test
// sends its messages matters.
TEST(FakePhoneProgram, PrintsItsUsageForHelpAndWithAnUnknownOption) {
    const std::string program = test::shellQuoted(FakePhoneProcess::program());
    // Input comes from /dev/null, so a program that went on to read commands would meet the end of
    // its input at once and not hang the test.
    const auto help = test::run(program + " --help </dev/null");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.output.starts_with("usage: quillaro-fake-phone [options]\n")) << help.output;
    // Every option and every input command it takes is listed.
    for (const char* word : {"--state", "--listen", "--advertise", "--keyring", "--decline", "--name", "--take-size",
                             "--take-movie", "--keep-sent", "--preview", "--quarters", "\n  close ", "\n  silent ",
                             "\n  drop N ", "\n  close-camera ", "\n  record ", "\n  wrong-digest ", "\n  rotate N ",
                             "\n  hold-files ", "\n  send-files ", "\n  short-piece N ", "\n  unasked "})
        EXPECT_NE(help.output.find(word), std::string::npos) << word;
    // With 2>&1 the error line and the usage arrive in one output, so the comparison below also
    // fixes their order: first the error, then the same usage text that --help prints.
    const auto refused = test::run(program + " --what 2>&1 </dev/null");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.output, "quillaro-fake-phone: Unknown option --what.\n" + help.output);
}

TEST(FakePhoneProgram, PairsWithOneCodeOnBothSidesAndServesTheLink) {
    test::ScratchFolder state;
    // The size is set here so that the offer further down can be checked against a known number.
    FakePhoneProcess phone({"--state", state.path().string(), "--take-size", "200000"});
    auto pairing = pairingWith(phone);
    // The result is an optional around a variant, so both layers are checked before std::get,
    // which throws on the wrong alternative.
    const auto confirming = pairing.next<PairingSession::Confirming>();
    ASSERT_TRUE(confirming && std::holds_alternative<PairingSession::Confirming>(*confirming));
    // Compared while the session is still confirming, before the computer decides: equal codes are
    // what the decision rests on.
    EXPECT_EQ(phone.waitForLine("code"), std::get<PairingSession::Confirming>(*confirming).code);
    // This is the computer's yes. The phone needs no answer typed in, because it was started
    // without --decline.
    pairing.channel->decide(true);
    const auto paired = pairing.next<PairingSession::Paired>();
    ASSERT_TRUE(paired && std::holds_alternative<PairingSession::Paired>(*paired));
    const auto peer = std::get<PairingSession::Paired>(*paired).peer;
    EXPECT_EQ(peer.name, "Fake iPhone");

    // The link is opened with the peer that pairing returned, so the hello has to carry that same
    // device id.
    auto phoneLink = link(phone, peer);
    EXPECT_EQ(phoneLink.hello.deviceID, peer.id);
    EXPECT_EQ(phoneLink.hello.protocolVersion, 1);
    // The whole vector is compared, so the order of the reports counts as well as their kinds.
    EXPECT_EQ(phoneLink.reports,
              (std::vector<LinkKind>{LinkKind::capabilities, LinkKind::settingsApplied, LinkKind::status}));

    phoneLink.send(LinkMessage::ping({LinkClock::now()}));
    const auto pong = phoneLink.next(LinkKind::pong);
    ASSERT_TRUE(pong);

    // The stale start gets an id of its own, so that it cannot pass for a repeat of the take that
    // was really filmed.
    const Uuid take = Uuid::random(), stale = Uuid::random();
    phoneLink.send(LinkMessage::startTake({take, LinkClock::now()}));
    EXPECT_EQ(phoneLink.next(LinkKind::takeStarted)->getIf<LinkKind::takeStarted>()->take, take);
    phoneLink.send(LinkMessage::stopTake({take, LinkClock::now()}));
    EXPECT_EQ(phoneLink.next(LinkKind::takeStopped)->getIf<LinkKind::takeStopped>()->take, take);
    // The offer follows the stop unasked: nothing is sent between takeStopped and this wait.
    const auto offered = phoneLink.next(LinkKind::fileOffer);
    ASSERT_TRUE(offered);
    // Copied out of the message, because the inventory is compared with the whole offer later.
    const auto offer = *offered->getIf<LinkKind::fileOffer>();
    // The phone names a take's file after the take's id, which lets the test hash the very file
    // that was offered.
    const auto file = state / (take.text() + ".mov");
    EXPECT_EQ(offer.byteCount, 200000);
    EXPECT_EQ(offer.sha256, sha256sum(file));

    // A start stamped 10 s ago by the computer's clock is dropped without an answer.
    phoneLink.send(LinkMessage::startTake({stale, LinkClock::now() - 10}));
    // This ping marks the end of the wait. Whatever arrives ahead of its pong is collected in
    // before, so an empty list shows that the stale start got no answer, without waiting for a
    // timeout.
    phoneLink.send(LinkMessage::ping({1.0}));
    std::vector<LinkMessage> before;
    ASSERT_TRUE(phoneLink.next(LinkKind::pong, &before));
    // The streamed front() is evaluated only when the expectation fails, and then before has at
    // least one element.
    EXPECT_TRUE(before.empty()) << before.front().kind();

    phoneLink.send(LinkMessage::listTakes());
    // A single entry equal to the offer also shows that the dropped start left no take behind.
    EXPECT_EQ(phoneLink.next(LinkKind::takeInventory)->getIf<LinkKind::takeInventory>()->takes, std::vector{offer});
    phoneLink.send(LinkMessage::takeReceived({take}));
    // takeReceived gets no reply that could be waited for, so the file is polled until it is gone.
    EXPECT_TRUE(test::waitUntil([&] { return !std::filesystem::exists(file); }));
    phoneLink.send(LinkMessage::listTakes());
    EXPECT_TRUE(phoneLink.next(LinkKind::takeInventory)->getIf<LinkKind::takeInventory>()->takes.empty());

    // Ending its input ends it.
    phoneLink.connection->cancel();
    // The end of input is the ordinary way to stop the phone and gives status 0, unlike the 2 of
    // refused options.
    phone.closeInput();
    EXPECT_EQ(phone.waitForExit(20s), 0);
}

TEST(FakePhoneProgram, KeepsTheFileOfAReceivedTakeWhenTold) {
    test::ScratchFolder state;
    FakePhoneProcess phone({"--state", state.path().string(), "--take-size", "10", "--keep-sent"});
    // pair is evaluated as an argument, so pairing is complete before link opens the connection.
    auto phoneLink = link(phone, pair(phone));
    const Uuid take = Uuid::random();
    phoneLink.send(LinkMessage::startTake({take, LinkClock::now()}));
    // Sent without waiting for takeStarted; the wait for the offer passes over the answers in
    // between.
    phoneLink.send(LinkMessage::stopTake({take, LinkClock::now()}));
    ASSERT_TRUE(phoneLink.next(LinkKind::fileOffer));
    phoneLink.send(LinkMessage::takeReceived({take}));
    phoneLink.send(LinkMessage::listTakes());
    // The inventory is asked for after takeReceived on the same connection, so by its answer the
    // phone has dealt with the take and the file can be looked for without polling.
    EXPECT_TRUE(phoneLink.next(LinkKind::takeInventory)->getIf<LinkKind::takeInventory>()->takes.empty());
    EXPECT_TRUE(std::filesystem::exists(state / (take.text() + ".mov")));
}

TEST(FakePhoneProgram, PairingThatDoesNotComplete) {
    {
        // Each case has its own block, so one phone and its pairing are gone before the next
        // begins.
        FakePhoneProcess phone({"--decline"});
        auto pairing = pairingWith(phone);
        // Even a phone that will decline prints its code first, so the refusal comes after the
        // codes and not in place of them.
        ASSERT_TRUE(phone.waitForLine("code"));
        const auto failed = pairing.next<PairingSession::Failed>();
        ASSERT_TRUE(failed && std::holds_alternative<PairingSession::Failed>(*failed));
        EXPECT_EQ(std::get<PairingSession::Failed>(*failed).failure.kind(), PairingFailure::Kind::declined);
    }
    {
        // The phone hangs up while the computer still shows its code.
        FakePhoneProcess phone({});
        auto pairing = pairingWith(phone);
        const auto confirming = pairing.next<PairingSession::Confirming>();
        ASSERT_TRUE(confirming && std::holds_alternative<PairingSession::Confirming>(*confirming));
        // Waiting for the phone's code as well puts the hang-up at a point where both sides have
        // reached their codes.
        ASSERT_TRUE(phone.waitForLine("code"));
        phone.write("close");
        const auto failed = pairing.next<PairingSession::Failed>();
        ASSERT_TRUE(failed && std::holds_alternative<PairingSession::Failed>(*failed));
        // A connection lost during pairing is told apart from a refusal: nobody declined, so the
        // kind is unexpected.
        EXPECT_EQ(std::get<PairingSession::Failed>(*failed).failure.kind(), PairingFailure::Kind::unexpected);
    }
}

TEST(FakePhoneProgram, AnUnpairedComputerIsRefused) {
    FakePhoneProcess phone({});
    // No pairing ran before this, so the key, 32 bytes of 7, is made up and was not agreed with
    // this phone.
    auto connection = LinkConnection::to(LinkEndpoint::hostPort(QHostAddress::LocalHost, portOf(phone.waitForLine("paired"))),
                                         LinkParameters::client(computer, SymmetricKey(Bytes(32, 7))));
    // Any exception passes: the test fixes that the start fails, not with which error.
    EXPECT_ANY_THROW(test::run(connection->start(10s)));
}

TEST(FakePhoneProgram, CommandsOnItsInput) {
    FakePhoneProcess phone({"--take-size", "1000"});
    auto phoneLink = link(phone, pair(phone));

    // Filmed on the phone itself, so the offer arrives with no start or stop from the computer.
    phone.write("record");
    const auto offered = phoneLink.next(LinkKind::fileOffer);
    ASSERT_TRUE(offered);
    phoneLink.send(LinkMessage::listTakes());
    EXPECT_EQ(phoneLink.next(LinkKind::takeInventory)->getIf<LinkKind::takeInventory>()->takes,
              std::vector{*offered->getIf<LinkKind::fileOffer>()});

    phone.write("close-camera");
    EXPECT_EQ(phoneLink.next(LinkKind::error), LinkMessage::error(LinkError::cameraClosed()));
    // Stamped with the present time, so it is refused for the closed camera and not dropped as
    // stale.
    phoneLink.send(LinkMessage::startTake({Uuid::random(), LinkClock::now()}));
    EXPECT_EQ(phoneLink.next(LinkKind::error), LinkMessage::error(LinkError::cameraClosed()));

    // Gone silent, it answers no ping, and the computer's watchdog closes the link.
    phoneLink.connection->closesWhenSilent(3s);
    // One answered ping shows that the link still worked right up to the silent command.
    phoneLink.send(LinkMessage::ping({1}));
    ASSERT_TRUE(phoneLink.next(LinkKind::pong));
    phone.write("silent");
    // Counting from now puts the first ping about 200 ms after the command. Some fifteen fit into
    // the watchdog's 3 s, so a phone that still answered would keep the link open and fail the
    // test.
    auto lastPing = std::chrono::steady_clock::now();
    EXPECT_TRUE(test::waitUntil([&] {
        if (phoneLink.connection->isClosed()) return true;
        // Pings a phone would answer, which would keep the link open.
        if (std::chrono::steady_clock::now() - lastPing > 200ms) {
            lastPing = std::chrono::steady_clock::now();
            phoneLink.connection->send(LinkMessage::ping({2}));
        }
        return false;
    }));
}

TEST(FakePhoneProgram, DropsTheConnectionAfterTheBytesItWasGiven) {
    FakePhoneProcess phone({});
    auto phoneLink = link(phone, pair(phone));
    // Without this answered ping, a link that was dead from the start would pass as one that the
    // command ended.
    phoneLink.send(LinkMessage::ping({1}));
    ASSERT_TRUE(phoneLink.next(LinkKind::pong));
    phone.write("drop 0");
    // Pings that reach it before it reads the command are still answered; the first after it
    // is not, and the connection ends.
    bool ended = false;
    // An empty result from next counts as the end of the connection. The bound of 1000 ends the
    // test if the phone goes on answering.
    for (int i = 0; i < 1000 && !ended; ++i) {
        phoneLink.send(LinkMessage::ping({2}));
        ended = !phoneLink.next(LinkKind::pong);
    }
    EXPECT_TRUE(ended);
}

TEST(FakePhoneProgram, SendsThePreviewWhenTold) {
    FakePhoneProcess phone({"--preview"});
    auto phoneLink = link(phone, pair(phone));
    // One object takes all the packets in order, because those between keyframes carry no
    // parameter sets and depend on the ones that came before.
    PreviewSampleBuffers buffers;
    std::vector<PreviewPacket> packets;
    int samples = 0;
    // 45 packets have 44 gaps of at least 0.03 s, about 1.3 s in all, which is long enough to meet
    // a keyframe that comes once a second.
    while (packets.size() < 45) {
        const auto frame = test::next(phoneLink.connection->previews());
        ASSERT_TRUE(frame);
        packets.push_back(PreviewPacket::fromBytes(frame->payload));
        if (buffers.sampleBuffer(packets.back())) ++samples;
    }
    int keyframes = 0;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        const auto& packet = packets[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(packet.codec, PreviewPacket::Codec::h264);
        EXPECT_EQ(packet.width, 640);
        EXPECT_EQ(packet.height, 360);
        // An H.264 decoder needs a sequence and a picture parameter set; both travel with each
        // keyframe, so a computer that joins late can begin there.
        EXPECT_EQ(packet.parameterSets.size(), packet.isKeyframe ? 2u : 0u);
        EXPECT_FALSE(packet.payload.empty());
        if (packet.isKeyframe) ++keyframes;
        // The gate spaces them; the computer may have missed some in between.
        if (i > 0) {
            // At 30 frames a second the gap is 1/30 s. Nine tenths of it, 0.03 s, leaves room for
            // jitter, and 1e-9 covers rounding in the subtraction.
            EXPECT_GE(packet.presentationTime - packets[i - 1].presentationTime, 0.9 / 30 - 1e-9);
        }
        // The first waits for the encoder to start, which a busy machine makes slow.
        EXPECT_NEAR(packet.sentAt, packet.presentationTime, i == 0 ? 2.0 : 0.5);
    }
    EXPECT_GE(keyframes, 1) << "one a second at least";
    EXPECT_GT(samples, 0);
    EXPECT_NEAR(packets.back().sentAt, LinkClock::now(), 1.0) << "both on the link clock of one computer";
}

TEST(FakePhoneProgram, LeavesNothingBehind) {
    test::ScratchFolder temporary;
    // A random prefix keeps this run's keyring items apart from those of other runs, and lets the
    // test remove exactly its own.
    std::string service = "test.fake-phone." + Uuid::random().text();
    {
        // No --state is given, so whatever the phone puts into the temporary folder lands where
        // the test can look for it afterwards.
        FakePhoneProcess phone({"--keyring", service}, {"TMPDIR=" + temporary.path().string()});
        const auto peer = pair(phone);
        // The pairing is kept under the phone's own prefix.
        const auto stored = test::SecretTool::lookup(service + ".link.peers");
        ASSERT_TRUE(stored);
        EXPECT_NE(stored->find(computer.text()), std::string::npos);
        EXPECT_TRUE(test::SecretTool::lookup(service + ".link.id"));
        // Ended through its input and waited for, so that the phone's own cleanup is over before
        // the folder is inspected.
        phone.closeInput();
        EXPECT_EQ(phone.waitForExit(20s), 0);
    }
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
    // The keyring is not expected to be empty at this point; the test takes both items out itself.
    test::SecretTool::clear(service + ".link.peers");
    test::SecretTool::clear(service + ".link.id");

    // Neither the application's own keyring items nor, outside a namespace of the tests' own, an
    // address a real network reaches.
    for (const auto& arguments : {std::vector<std::string>{"--keyring", "com.tovanely.Quillaro"},
                                  std::vector<std::string>{"--listen", "0.0.0.0"}}) {
        FakePhoneProcess refused(arguments);
        // Refused with the same status as an unknown option, and without its input being closed:
        // the process ends by itself.
        EXPECT_EQ(refused.waitForExit(20s), 2) << arguments[0];
    }
}

}  // namespace
}  // namespace quillaro
