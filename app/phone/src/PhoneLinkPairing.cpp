// Pairing with a phone and forgetting one: the two operations of the phone link that change
// its list of paired phones.

#include <QPointer>
#include <qcoro/qcorosignal.h>

#include "quillaro/link/PairingMath.h"
#include "quillaro/phone/PhoneLink.h"
#include "quillaro/platform/SecretService.h"

namespace quillaro {

std::optional<PhoneLinkPairing> pairingShown(const PairingSession::State& state) {
    if (std::holds_alternative<PairingSession::Waiting>(state)) return std::nullopt;
    if (std::holds_alternative<PairingSession::AwaitingPeer>(state)) return pairing::WaitingForPhone{};
    if (const auto* confirming = std::get_if<PairingSession::Confirming>(&state))
        return pairing::Confirming{confirming->code, confirming->peerName};
    if (const auto* paired = std::get_if<PairingSession::Paired>(&state)) return pairing::Paired{paired->peer.name};
    return pairing::Failed{std::get<PairingSession::Failed>(state).failure.message()};
}

pairing::Failed connectionLost() { return {PairingFailure(PairingFailure::Kind::unexpected).message()}; }

QCoro::Task<> PhoneLink::pair(NearbyDevice device) {
    setChannel(nullptr);
    setPairing(pairing::Off{});
    setPairing(pairing::Connecting{device.name});
    // A newer run replaces this one at once: its connection goes now, not at its next state.
    if (pairingConnection_) pairingConnection_->cancel();
    const std::uint64_t run = ++pairingRun_;
    auto connection = LinkConnection::to(device.endpoint, LinkParameters::pairing(), connections_);
    pairingConnection_ = connection;
    QPointer<PhoneLink> self(this);
    const auto isCurrent = [&] { return self && self->pairingRun_ == run; };

    bool started = true;
    try {
        co_await connection->start(startLimit);
    } catch (const std::exception&) {
        started = false;
    }
    // The pairing names this computer by its identifier, which the keyring may still be reading.
    if (started && self && !self->isReady_) co_await qCoro(self.data(), &PhoneLink::isReadyChanged);
    if (!isCurrent()) {
        connection->cancel();
        co_return;
    }
    if (!started) {
        pairingConnection_.reset();
        setPairing(connectionLost());
        co_return;
    }

    PairingSession session(PairingRole::initiator, {deviceID_, name_}, P256PrivateKey::generate(), PairingMath::nonce());
    const auto channel = PairingChannel::make(std::move(session), connection);
    setChannel(channel);
    channel->start();
    const auto states = channel->states();
    while (auto state = co_await states.next()) {
        if (!self || self->channel_ != channel) break;
        if (auto shown = pairingShown(*state)) self->setPairing(std::move(*shown));
        if (const auto* paired = std::get_if<PairingSession::Paired>(&*state)) {
            self->setPeers(self->peers_.adding(paired->peer));
            self->savePeers();
            // The browser may have shown the phone again before it was paired, and then says nothing
            // more: a phone already nearby is connected now.
            self->connectIfNeeded();
            break;
        }
        if (std::holds_alternative<PairingSession::Failed>(*state)) break;
    }
    // The channel stays until the user dismisses the result.
    if (isCurrent()) {
        self->pairingConnection_.reset();
        self->closeLater(connection);
    } else {
        connection->cancel();
    }
}

void PhoneLink::closeLater(std::shared_ptr<LinkConnection> connection) {
    connections_.timer->schedule(this, pairingLinger, [connection] { connection->cancel(); });
}

void PhoneLink::forget(const Uuid& phone) {
    setPeers(peers_.removing(phone));
    savePeers();
    // Its close watch clears the fields; the next sequence no longer considers this phone.
    if (connectedPeer_ && connectedPeer_->id == phone && connection_) connection_->cancel();
}

void PhoneLink::savePeers() {
    // After the store's earlier keyring calls, on the keyring's thread.
    secret_service::post([store = store_, peers = peers_] {
        try {
            store.save(peers);
        } catch (const std::exception&) {
            // The list in memory holds; the keyring keeps the old one until a save succeeds.
        }
    });
}

}  // namespace quillaro
