#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "quillaro/link-transport/LinkConnection.h"

namespace quillaro {

// The live preview as the phone link starts it: once for every connection it establishes.
class PhoneLinkPreview {
public:
    virtual ~PhoneLinkPreview() = default;
    // Shows the connection's preview frames until they end.
    virtual QCoro::Task<> play(std::shared_ptr<LinkConnection> connection) = 0;
};

}  // namespace quillaro
