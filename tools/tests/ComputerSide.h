#pragma once

// The computer's side of the fake phone's tests: pairing as the initiator and a paired link after
// the hellos, over the link transport.

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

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

}  // namespace quillaro::test
