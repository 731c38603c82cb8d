/*
 * Runs the pre-shared-key TLS of LinkConnection and LinkListener against the `openssl` program at
 * the other end, then against each other, and checks the parameters that set it up. OpenSslServer
 * and OpenSslClient each hold a process from constructor to destructor, so a loop pass gets a
 * fresh peer. A table row says how that peer is set up and whether the handshake should succeed;
 * where it should not, start() must throw LinkTransportError and leave the connection closed. The
 * process tests need `openssl` on the PATH.
 */
#include <QProcess>

#include "LinkTestSupport.h"
#include "quillaro/link-transport/LinkConnection.h"
#include "quillaro/link-transport/LinkListener.h"
#include "quillaro/link/LinkCodec.h"

namespace quillaro {
namespace {

using namespace std::chrono_literals;
using test::run;

// Thirty-two equal bytes, so one small number names a key on both sides: keyOf(5) here is hexOf(5)
// on the `openssl` command line.
SymmetricKey keyOf(std::uint8_t fill) { return SymmetricKey(Bytes(32, fill)); }
// High digit first: 5 becomes "05" thirty-two times, the 64 digits of a 32-byte key.
std::string hexOf(std::uint8_t fill) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < 32; ++i) hex += {digits[fill >> 4], digits[fill & 15]};
    return hex;
}
QStringList args(std::initializer_list<std::string> words) {
    QStringList list;
    for (const auto& word : words) list << QString::fromStdString(word);
    return list;
}

PairedPeer peerOf(const Uuid& id, std::uint8_t fill) { return PairedPeer{id, "Mac", keyOf(fill), {}}; }

// OpenSSL's own server, on a port it picks on 127.0.0.1; it prints what it receives.
struct OpenSslServer {
    QProcess process;
    // Stays 0 if the server does not report its port in time, so the test checks it before
    // connecting.
    std::uint16_t port = 0;

    explicit OpenSslServer(QStringList options) {
        process.setProcessChannelMode(QProcess::MergedChannels);
        // With `-naccept 1` the server ends after one connection, so a server cannot be shared
        // between cases.
        process.start("openssl", QStringList{"s_server", "-nocert", "-accept", "127.0.0.1:0", "-naccept", "1"} + options);
        std::string seen;
        test::waitUntil([&] {
            seen += process.readAll().toStdString();
            const auto at = seen.find("ACCEPT 127.0.0.1:");
            if (at == std::string::npos || seen.find('\n', at) == std::string::npos) return false;
            port = static_cast<std::uint16_t>(std::stoi(seen.substr(at + 17)));
            return true;
        });
    }
    ~OpenSslServer() {
        process.kill();
        // kill() does not wait for the process to end, and a QProcess should not be destroyed
        // while its process still runs.
        process.waitForFinished();
    }
};

// (OpenSSL's server only warns about an identity it did not expect; the refusal of an unknown
// identity is our server's, tested below with OpenSSL's client.)
TEST(LinkTlsClient, AgreesOnlyTls12WithTheOnePskSuite) {
    const Uuid id = Uuid::random();
    struct Case {
        const char* name;
        QStringList server;
        bool connects;
    };
    const std::vector<Case> cases = {
        {"TLS 1.2 with 0x00A8", args({"-tls1_2", "-cipher", "PSK-AES128-GCM-SHA256", "-psk", hexOf(5),
                                      "-psk_identity", id.text()}), true},
        {"a wrong key", args({"-tls1_2", "-cipher", "PSK-AES128-GCM-SHA256", "-psk", hexOf(6),
                              "-psk_identity", id.text()}), false},
        {"a TLS 1.3-only peer", args({"-tls1_3", "-psk", hexOf(5), "-psk_identity", id.text()}), false},
        {"another suite", args({"-tls1_2", "-cipher", "PSK-AES256-GCM-SHA384", "-psk", hexOf(5),
                                "-psk_identity", id.text()}), false},
    };
    // The client is the same in all four cases, key 5 under `id`, so a refusal comes from what the
    // server does differently.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSslServer server(c.server);
        ASSERT_NE(server.port, 0);
        auto connection = LinkConnection::to(LinkEndpoint::hostPort(QHostAddress::LocalHost, server.port),
                                             LinkParameters::client(id, keyOf(5)));
        if (!c.connects) {
            EXPECT_THROW(run(connection->start(10s)), LinkTransportError);
            EXPECT_TRUE(connection->isClosed());
            continue;
        }
        run(connection->start(10s));
        run(connection->send(LinkMessage::ping(Ping{42})));
        std::string printed;
        // The server prints the decrypted bytes, possibly over several reads, so they are gathered
        // before searching. Finding the message's JSON shows that data gets through, not just the
        // handshake.
        EXPECT_TRUE(test::waitUntil([&] {
            printed += server.process.readAll().toStdString();
            return printed.find(R"("type":"ping")") != std::string::npos;
        })) << printed;
        connection->cancel();
    }
}

// OpenSSL's own client, which sends its standard input; TLS 1.2 unless told otherwise.
struct OpenSslClient {
    QProcess process;
    OpenSslClient(std::uint16_t port, const Uuid& identity, std::uint8_t key, QStringList options = {"-tls1_2"}) {
        // `-quiet` also turns off s_client's interactive commands and keeps it connected at the
        // end of its input, so the binary frame written later goes through as data.
        process.start("openssl", args({"s_client", "-quiet", "-connect", "127.0.0.1:" + std::to_string(port), "-psk",
                                       hexOf(key), "-psk_identity", identity.text()}) +
                                     options);
        process.waitForStarted();
    }
    ~OpenSslClient() {
        process.kill();
        process.waitForFinished();
    }
};

TEST(LinkTlsServer, AcceptsEachPairedIdentityAndRefusesAnother) {
    const Uuid first = Uuid::random(), second = Uuid::random(), stranger = Uuid::random();
    LinkListener listener(LinkParameters::server(PairedPeers({peerOf(first, 1), peerOf(second, 2)})), std::nullopt,
                          test::onLoopback());
    const auto port = run(listener.start());
    auto connections = listener.connections();

    struct Case {
        const char* name;
        Uuid identity;
        std::uint8_t key;
        QStringList options;
        bool connects;
    };
    // The wrong key is fill 2, which belongs to the second peer: a key the server holds must still
    // fail under another peer's identity.
    const std::vector<Case> cases = {
        {"the first paired identity", first, 1, {"-tls1_2"}, true},
        {"an identity it does not hold", stranger, 1, {"-tls1_2"}, false},
        {"a wrong key", first, 2, {"-tls1_2"}, false},
        {"a TLS 1.3-only peer", first, 1, {"-tls1_3"}, false},
        {"another suite", first, 1, {"-tls1_2", "-cipher", "PSK-AES256-GCM-SHA384"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSslClient client(port, c.identity, c.key, c.options);
        // The listener hands over a connection before its handshake, which runs in start().
        // Refused clients therefore come out of this stream too, and each case must take its own
        // or the next case would get it.
        auto accepted = test::next(connections);
        ASSERT_TRUE(accepted);
        if (!c.connects) {
            EXPECT_THROW(run((*accepted)->start(10s)), LinkTransportError);
            EXPECT_TRUE((*accepted)->isClosed());
            continue;
        }
        run((*accepted)->start(10s));
        // s_client knows nothing of link frames, so the test encodes the whole frame itself.
        const Bytes frame = LinkCodec::frame(LinkMessage::ping(Ping{7})).encoded();
        client.process.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
        EXPECT_EQ(test::next((*accepted)->messages()), LinkMessage::ping(Ping{7}));
    }
    {
        // Our own client with the second identity: the listener is still up after the refusals.
        auto client = LinkConnection::to(LinkEndpoint::hostPort(QHostAddress::LocalHost, port),
                                         LinkParameters::client(second, keyOf(2)));
        EXPECT_TRUE(test::connectBoth(*client, connections));
    }
    listener.cancel();
}

TEST(LinkTlsServer, WithoutPeersEveryHandshakeFails) {
    LinkListener listener(LinkParameters::server(PairedPeers()), std::nullopt, test::onLoopback());
    const auto port = run(listener.start());
    auto client = LinkConnection::to(LinkEndpoint::hostPort(QHostAddress::LocalHost, port),
                                     LinkParameters::client(Uuid::random(), keyOf(3)));
    // Both halves of the handshake have to run together. Waiting for the client here would block
    // before the server's half is started, so its task is kept and awaited last.
    auto starting = client->start(10s);
    auto accepted = test::next(listener.connections());
    ASSERT_TRUE(accepted);
    EXPECT_THROW(run((*accepted)->start(10s)), LinkTransportError);
    EXPECT_THROW(run(std::move(starting)), LinkTransportError);
}

TEST(LinkTlsParameters, PairingIsPlainAndPairedOffersOneSuiteOfTls12) {
    const Uuid a = Uuid::random(), b = Uuid::random();
    EXPECT_FALSE(LinkParameters::pairing().tls.has_value());
    const auto server = LinkParameters::server(PairedPeers({peerOf(a, 1), peerOf(b, 2)}));
    ASSERT_TRUE(server.tls);
    // The identity used in TLS is the peer's Uuid as text, and the entries keep the order of the
    // peers given.
    EXPECT_EQ(server.tls->keys, (std::vector<PreSharedKey>{{a.text(), keyOf(1)}, {b.text(), keyOf(2)}}));
    const auto client = LinkParameters::client(a, keyOf(1));
    EXPECT_EQ(client.tls->keys, (std::vector<PreSharedKey>{{a.text(), keyOf(1)}}));
    EXPECT_FALSE(client.requiredInterface.has_value());
    EXPECT_EQ(LinkParameters::client(a, keyOf(1), "wlan0").requiredInterface, "wlan0");
    // The socket options must be the same for plain pairing and for both TLS roles.
    for (const auto& p : {LinkParameters::pairing(), server, client}) {
        EXPECT_TRUE(p.noDelay);
        EXPECT_TRUE(p.keepAlive);
        EXPECT_EQ(p.keepAliveIdle, 2s);
    }
    const auto advertisement = LinkAdvertisement::link(LinkService::paired, "Ana’s iPhone", a);
    EXPECT_EQ(advertisement.type, "_quillaro-cam._tcp");
    ASSERT_EQ(advertisement.txt.size(), 1u);
    EXPECT_EQ(advertisement.txt[0].first, "id");
    EXPECT_EQ(Uuid::parse(advertisement.txt[0].second), a);
}

}  // namespace
}  // namespace quillaro
