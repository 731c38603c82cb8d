#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "quillaro/link-transport/FramedConnection.h"
#include "quillaro/link-transport/LinkConnection.h"

namespace quillaro::fakephone {

// What the phone's input commands do to everything it sends, from any thread: "silent" stops
// it, "drop N" hangs up before the frame that would pass N more bytes, "hold-files" keeps the
// take files' pieces back until "send-files", "short-piece N" cuts a byte off the next piece at
// offset N, and "unasked" floods the next chunk request with pieces nobody asked for.
class SendGate {
public:
    void goSilent() { silent_ = true; }
    bool isSilent() const { return silent_; }
    void holdFiles(bool hold) { holdsFiles_ = hold; }
    bool holdsFiles() const { return holdsFiles_; }
    void dropAfter(std::int64_t bytes) {
        std::lock_guard lock(mutex_);
        bytesBeforeDrop_ = bytes;
    }
    // Whether a frame of this many bytes may go; false once the budget is spent, which is then
    // forgotten.
    bool take(std::int64_t bytes) {
        std::lock_guard lock(mutex_);
        if (!bytesBeforeDrop_) return true;
        if (bytes > *bytesBeforeDrop_) {
            bytesBeforeDrop_.reset();
            return false;
        }
        *bytesBeforeDrop_ -= bytes;
        return true;
    }

    void shortenPieceAt(std::int64_t offset) {
        std::lock_guard lock(mutex_);
        shortPieceAt_ = offset;
    }
    bool shortensAPiece() {
        std::lock_guard lock(mutex_);
        return shortPieceAt_.has_value();
    }
    // Whether the piece at this offset goes short; true once.
    bool takeShortPiece(std::int64_t offset) {
        std::lock_guard lock(mutex_);
        if (shortPieceAt_ != offset) return false;
        shortPieceAt_.reset();
        return true;
    }
    void sendUnasked() { sendsUnasked_ = true; }
    // Whether the next request is flooded; true once.
    bool takeUnasked() { return sendsUnasked_.exchange(false); }

private:
    std::atomic<bool> sendsUnasked_ = false;
    std::optional<std::int64_t> shortPieceAt_;
    std::atomic<bool> silent_ = false;
    std::atomic<bool> holdsFiles_ = false;
    std::mutex mutex_;
    std::optional<std::int64_t> bytesBeforeDrop_;
};

// The connection to the computer as the phone's senders use it, through its send gate: a frame
// the gate stops is not sent, one past the drop budget hangs up, and a held piece of a file waits.
class MeteredConnection final : public FramedConnection {
public:
    MeteredConnection(std::shared_ptr<LinkConnection> link, std::shared_ptr<SendGate> gate)
        : link_(std::move(link)), gate_(std::move(gate)) {}

    AsyncStream<LinkMessage> messages() const override { return link_->messages(); }
    QCoro::Task<> send(LinkFrame frame) override;

private:
    std::shared_ptr<LinkConnection> link_;
    std::shared_ptr<SendGate> gate_;
};

}  // namespace quillaro::fakephone
