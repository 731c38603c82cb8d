#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "quillaro/link-transport/LinkConnection.h"
#include "quillaro/link/ClockOffset.h"
#include "quillaro/link/PairedPeers.h"
#include "quillaro/link/PreviewPacket.h"

namespace quillaro {

// What the phone camera control sets on the live preview, which the phone link shows.
class PhonePreviewHooks {
public:
    virtual ~PhonePreviewHooks() = default;

    // The estimate of the phone's clock the preview judges its latency by; none until set.
    virtual void setClock(std::optional<ClockOffset> clock) = 0;
    // Called with every preview packet received.
    virtual void setRecord(std::function<void(const PreviewPacket&)> record) = 0;
};

// What the phone camera control asks of the phone link. Main thread only.
class PhoneLinkHooks {
public:
    using Connected = std::function<void(std::shared_ptr<LinkConnection>, PairedPeer)>;

    virtual ~PhoneLinkHooks() = default;

    // The link's one live preview, shared with the control.
    virtual PhonePreviewHooks& preview() = 0;
    // Called once a connection to a paired phone is established, after the hellos.
    virtual void setOnConnected(Connected connected) = 0;
};

}  // namespace quillaro
