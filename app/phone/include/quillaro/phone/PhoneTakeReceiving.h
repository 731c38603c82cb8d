#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "quillaro/link-transport/LinkConnection.h"
#include "quillaro/link/LinkMessage.h"
#include "quillaro/link/TransferProgress.h"
#include "quillaro/phone/PhoneTakeKeeping.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// The receiver of the phone's take files, as the phone camera control drives it. Main thread
// only.
class PhoneTakeReceiving {
public:
    // The keeper held weakly: it gives none once the keeper is gone.
    using Keeper = std::function<PhoneTakeKeeping*()>;

    virtual ~PhoneTakeReceiving() = default;

    virtual void setKeeper(Keeper keeper) = 0;
    // The copies in progress, and what runs after each change of them.
    virtual const std::map<Uuid, TransferProgress>& copies() const = 0;
    virtual void setCopiesChanged(std::function<void()> changed) = 0;
    // Fetches into `folder` over the connection from now on, and asks the phone for its takes.
    virtual void attach(std::shared_ptr<LinkConnection> connection, const std::filesystem::path& folder) = 0;
    // Forgets the connection when it is the receiver's.
    virtual void detach(const std::shared_ptr<LinkConnection>& connection) = 0;
    // Take inventories and file offers; every other message is ignored.
    virtual void receive(const LinkMessage& message) = 0;
};

}  // namespace quillaro
