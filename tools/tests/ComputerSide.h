#pragma once

// The computer's side of the fake phone's tests: pairing as the initiator and a paired link after
// the hellos, over the link transport, with the fake phone in a process of its own.

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "Command.h"
#include "FakePhoneProcess.h"
#include "LinkTestSupport.h"
#include "quillaro/link-transport/LinkConnection.h"
#include "quillaro/link-transport/PairingChannel.h"
#include "quillaro/link/PairingMath.h"

namespace quillaro::test {

inline const Uuid computer = Uuid::random();

inline std::shared_ptr<LinkConnection> startedConnection(LinkEndpoint endpoint, LinkParameters parameters) {
    auto connection = LinkConnection::to(std::move(endpoint), std::move(parameters));
    run(connection->start(std::chrono::seconds(10)));
    return connection;
}

// The computer's side of one pairing over a started plain connection.
struct Pairing {
    std::shared_ptr<LinkConnection> connection;
    std::shared_ptr<PairingChannel> channel;

    explicit Pairing(std::shared_ptr<LinkConnection> over)
        : connection(std::move(over)),
          channel(PairingChannel::make(PairingSession(PairingRole::initiator, {computer, "Test computer"},
                                                      P256PrivateKey::generate(), PairingMath::nonce()),
                                       connection)) {
        channel->start();
    }
    // The next state holding T, or a failure, or the end.
    template <class T>
    std::optional<PairingSession::State> next() {
        while (auto state = test::next(channel->states()))
            if (std::holds_alternative<T>(*state) || std::holds_alternative<PairingSession::Failed>(*state)) return state;
        return std::nullopt;
    }
    // Accepts the code and gives the paired phone.
    PairedPeer accept() {
        const auto confirming = next<PairingSession::Confirming>();
        if (!confirming || !std::holds_alternative<PairingSession::Confirming>(*confirming))
            throw std::runtime_error("The pairing never showed a code.");
        channel->decide(true);
        const auto paired = next<PairingSession::Paired>();
        if (!paired || !std::holds_alternative<PairingSession::Paired>(*paired))
            throw std::runtime_error("The pairing did not complete.");
        return std::get<PairingSession::Paired>(*paired).peer;
    }
};

// A paired connection after the hellos and the phone's first reports, which it sends once it
// serves the connection.
struct Link {
    std::shared_ptr<LinkConnection> connection;
    Hello hello;
    std::vector<LinkKind> reports;

    explicit Link(std::shared_ptr<LinkConnection> started)
        : connection(std::move(started)),
          hello(run(connection->exchangeHello(helloFromThisApp(computer, "Test computer")))) {
        while (reports.size() < 3)
            if (const auto message = test::next(connection->messages())) reports.push_back(message->which());
            else break;
    }

    // The phone's next message of that kind; the ones before it are skipped (and kept in `skipped`).
    std::optional<LinkMessage> next(LinkKind kind, std::vector<LinkMessage>* skipped = nullptr) {
        while (auto message = test::next(connection->messages())) {
            if (message->which() == kind) return message;
            if (skipped) skipped->push_back(*message);
        }
        return std::nullopt;
    }
    void send(const LinkMessage& message) { run(connection->send(message)); }
};

inline std::uint16_t portOf(const std::optional<std::string>& text) {
    return text ? std::uint16_t(std::stoi(*text)) : 0;
}

inline std::shared_ptr<LinkConnection> connectTo(std::uint16_t port, LinkParameters parameters) {
    return startedConnection(LinkEndpoint::hostPort(QHostAddress::LocalHost, port), std::move(parameters));
}

inline Pairing pairingWith(FakePhoneProcess& phone) {
    return Pairing(connectTo(portOf(phone.waitForLine("pairing")), LinkParameters::pairing()));
}

inline PairedPeer pair(FakePhoneProcess& phone) {
    auto pairing = pairingWith(phone);
    const auto peer = pairing.accept();
    // The computer's confirmation may still be on its way; the phone has it once it listens anew.
    phone.waitForLine("paired", 1);
    return peer;
}

// A link to the phone after pairing: the pairing restarted the paired listener with the new key,
// so it is reached on its second port. Each call is a new connection.
inline Link link(FakePhoneProcess& phone, const PairedPeer& peer) {
    return Link(connectTo(portOf(phone.waitForLine("paired", 1)), LinkParameters::client(computer, peer.key)));
}

inline std::string sha256sum(const std::filesystem::path& file) {
    return run("sha256sum " + shellQuoted(file.string())).output.substr(0, 64);
}

}  // namespace quillaro::test
