#pragma once

#include <QCoro/QCoroTask>

#include "quillaro/link-transport/AsyncStream.h"
#include "quillaro/link/LinkFrame.h"
#include "quillaro/link/LinkMessage.h"

namespace quillaro {

// What a conversation over a link needs of its connection: the incoming control messages and a
// way to send one frame. LinkConnection is the real one; tests give a fake.
class FramedConnection {
public:
    virtual ~FramedConnection() = default;
    // Decoded control messages in arrival order; ends when the connection closes.
    virtual AsyncStream<LinkMessage> messages() const = 0;
    // Returns once the transport has taken the frame's bytes; throws the transport's failure.
    virtual QCoro::Task<> send(LinkFrame frame) = 0;
};

}  // namespace quillaro
