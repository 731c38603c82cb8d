#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "quillaro/link-transport/AsyncStream.h"
#include "quillaro/link-transport/BrowseSource.h"
#include "quillaro/link-transport/NearbyDevice.h"

namespace quillaro {

// Watches one service type (LinkService::paired or LinkService::pairing) and publishes the whole
// sorted list of phones it sees each time the list changes, also when it becomes empty. The
// stream keeps only the newest list, so a busy consumer never reads an outdated one.
class LinkBrowser {
public:
    explicit LinkBrowser(std::string serviceType, std::shared_ptr<BrowseSource> source = BrowseSource::system());
    ~LinkBrowser();

    // Call once.
    void start();
    // Stops browsing and finishes `devices()`.
    void cancel();
    AsyncStream<std::vector<NearbyDevice>> devices() const { return devices_; }

private:
    std::string serviceType_;
    std::shared_ptr<BrowseSource> source_;
    AsyncStream<std::vector<NearbyDevice>> devices_ = AsyncStream<std::vector<NearbyDevice>>::newest(1);
    std::mutex mutex_;
    std::unique_ptr<BrowseSource::Watch> watch_;
};

}  // namespace quillaro
