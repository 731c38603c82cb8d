#pragma once

#include <QObject>

#include <optional>

#include "quillaro/link/LinkPath.h"
#include "quillaro/link/PairedPeers.h"

namespace quillaro {

// What the camera section reads of the phone link: the paired phones, the one connected and the
// path its connection runs on. The phone link implements it; main thread only.
class PhoneLinkSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual const PairedPeers& peers() const = 0;
    virtual const std::optional<PairedPeer>& connectedPeer() const = 0;
    virtual std::optional<LinkPath> path() const = 0;

signals:
    // Any of the three changed.
    void changed();
};

}  // namespace quillaro
