#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "quillaro/link-transport/LinkConnection.h"
#include "quillaro/link/LinkMessage.h"

namespace quillaro {

// Sends the message and drops a failure to frame or send it: a lost message is noticed by the
// waits and the phone's own reports, never here.
QCoro::Task<> sendQuietly(std::shared_ptr<LinkConnection> connection, LinkMessage message);

}  // namespace quillaro
