#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "quillaro/link-transport/AsyncStream.h"
#include "quillaro/link-transport/FramedConnection.h"
#include "quillaro/link/PairingSession.h"

namespace quillaro {

// Runs one side's pairing session over a connection: every message that arrives goes into the
// session, every reply the session gives goes out in order, and every state the session passes
// through is published on `states()` (unbounded, so none is lost while nobody reads). The pairing
// logic is all the session's. The channel never closes the connection; when the connection's
// messages end, `states()` ends, after `failed(unexpected)` unless the session had already paired
// or failed.
//
// Its background work runs as coroutines on the thread that calls start() and decide(), which
// needs an event loop. A send that fails, or a message that cannot be encoded, is skipped.
//
//     auto channel = PairingChannel::make(std::move(responderSession), connection);
//     channel->start();
//     while (auto state = co_await channel->states().next()) { ... }
class PairingChannel : public std::enable_shared_from_this<PairingChannel> {
public:
    // Publishes the session's current state at once.
    static std::shared_ptr<PairingChannel> make(PairingSession session, std::shared_ptr<FramedConnection> connection);

    AsyncStream<PairingSession::State> states() const { return states_; }
    // Sends the session's first messages (the initiator's commitment, nothing for a responder)
    // and starts reading the connection. Call once.
    void start();
    // The local user's answer while the code is shown; elsewhere it publishes the unchanged
    // state and sends nothing.
    void decide(bool accepted);

private:
    PairingChannel(PairingSession session, std::shared_ptr<FramedConnection> connection);

    QCoro::Task<> run(std::vector<LinkMessage> first);
    QCoro::Task<> sendAll(std::vector<LinkMessage> messages);

    AsyncStream<PairingSession::State> states_ = AsyncStream<PairingSession::State>::unbounded();
    std::shared_ptr<FramedConnection> connection_;
    std::mutex lock_;
    PairingSession session_;
};

}  // namespace quillaro
