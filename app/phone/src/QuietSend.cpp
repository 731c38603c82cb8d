/*
 * Sends one link message and swallows encoding and connection errors, so callers get no word of a
 * failure.
 */
#include "QuietSend.h"

#include "quillaro/link/LinkCodec.h"

namespace quillaro {

QCoro::Task<> sendQuietly(std::shared_ptr<LinkConnection> connection, LinkMessage message) {
    try {
        LinkFrame frame = LinkCodec::frame(message);
        co_await connection->send(std::move(frame));
    } catch (const std::exception&) {
    }
}

}  // namespace quillaro
