/*
 * Passes each outgoing frame through the gate before the real link: hold, silence, shortening,
 * then the byte budget. Silence is checked after the wait, so it also stops a piece that was being
 * held.
 */
#include "MeteredConnection.h"

#include <qcoro/qcorotimer.h>

#include "quillaro/link/FileChunk.h"

namespace quillaro::fakephone {

QCoro::Task<> MeteredConnection::send(LinkFrame frame) {
    if (frame.channel == LinkChannel::files)
        while (gate_->holdsFiles()) co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    if (gate_->isSilent()) throw LinkConnectionError::closed();
    if (frame.channel == LinkChannel::files && gate_->shortensAPiece()) {
        auto piece = FileChunk::fromPayload(std::span<const std::uint8_t>(frame.payload));
        // Shortening comes before the budget is charged, so the budget counts the bytes really
        // sent. An empty piece leaves the request pending.
        if (!piece.bytes.empty() && gate_->takeShortPiece(piece.offset)) {
            piece.bytes.pop_back();
            frame.payload = piece.payload();
        }
    }
    // A frame is its 5-byte header and the payload.
    if (!gate_->take(5 + static_cast<std::int64_t>(frame.payload.size()))) {
        link_->cancel();
        throw LinkConnectionError::closed();
    }
    co_await link_->send(std::move(frame));
}

}  // namespace quillaro::fakephone
