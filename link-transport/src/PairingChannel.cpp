/*
 * Runs a pairing session over a framed connection: incoming messages go into the session, its
 * replies go out, and the state after each step is published on a stream. start() sends the
 * opening messages and then reads until the connection ends, while decide() feeds in the user's
 * answer. lock_ guards the session alone and is held neither during a send nor while a state is
 * published.
 */
#include "quillaro/link-transport/PairingChannel.h"

#include "quillaro/link/LinkCodec.h"

namespace quillaro {

std::shared_ptr<PairingChannel> PairingChannel::make(PairingSession session,
                                                     std::shared_ptr<FramedConnection> connection) {
    // A shared_ptr has to own the channel, because run() and decide() call shared_from_this().
    return std::shared_ptr<PairingChannel>(new PairingChannel(std::move(session), std::move(connection)));
}

PairingChannel::PairingChannel(PairingSession session, std::shared_ptr<FramedConnection> connection)
    : connection_(std::move(connection)), session_(std::move(session)) {
    states_.yield(session_.state());
}

void PairingChannel::start() {
    std::vector<LinkMessage> first;
    PairingSession::State state;
    {
        std::lock_guard lock(lock_);
        // Messages and state are taken under one lock, so no other step can come between them.
        first = session_.begin();
        state = session_.state();
    }
    states_.yield(std::move(state));
    // The task runs on by itself; it holds the channel until the connection's messages end.
    run(std::move(first));
}

QCoro::Task<> PairingChannel::run(std::vector<LinkMessage> first) {
    auto self = shared_from_this();
    co_await sendAll(std::move(first));
    auto incoming = connection_->messages();
    while (auto message = co_await incoming.next()) {
        std::vector<LinkMessage> replies;
        PairingSession::State state;
        {
            std::lock_guard lock(lock_);
            replies = session_.receive(*message);
            state = session_.state();
        }
        states_.yield(std::move(state));
        // The next message is taken only after these replies have been sent or given up.
        co_await sendAll(std::move(replies));
    }
    // The connection has ended. If the session reached neither Paired nor Failed, a failure is
    // published, so that a watcher gets an outcome before the stream finishes.
    bool finished = false;
    {
        std::lock_guard lock(lock_);
        const auto& state = session_.state();
        finished = std::holds_alternative<PairingSession::Paired>(state) ||
                   std::holds_alternative<PairingSession::Failed>(state);
    }
    if (!finished) {
        states_.yield(PairingSession::Failed{PairingFailure(PairingFailure::Kind::unexpected)});
    }
    states_.finish();
}

void PairingChannel::decide(bool accepted) {
    std::vector<LinkMessage> replies;
    PairingSession::State state;
    {
        std::lock_guard lock(lock_);
        replies = session_.decide(accepted);
        state = session_.state();
    }
    states_.yield(std::move(state));
    auto self = shared_from_this();
    // The lambda captures nothing and takes the channel as an argument: parameters live in the
    // coroutine's frame, while captures would go away with the temporary lambda at the first
    // suspension.
    [](std::shared_ptr<PairingChannel> channel, std::vector<LinkMessage> messages) -> QCoro::Task<> {
        co_await channel->sendAll(std::move(messages));
    }(std::move(self), std::move(replies));
}

QCoro::Task<> PairingChannel::sendAll(std::vector<LinkMessage> messages) {
    for (const auto& message : messages) {
        std::optional<LinkFrame> frame;
        try {
            frame = LinkCodec::frame(message);
        } catch (const Error&) {
            // A message that cannot be framed is skipped, and the ones after it still go out.
            continue;
        }
        try {
            co_await connection_->send(std::move(*frame));
        } catch (const Error&) {
            // Nothing is retried or reported: a lost connection ends the messages.
        }
    }
}

}  // namespace quillaro
