/*
 * Watches for services of one type and publishes them as a stream of device lists. Each batch of
 * results from the source goes through nearbyDevices(), which merges results by endpoint before
 * the list is yielded.
 */
#include "quillaro/link-transport/LinkBrowser.h"

#include <algorithm>

namespace quillaro {

std::vector<NearbyDevice> nearbyDevices(const std::vector<BrowseSource::Result>& results) {
    std::vector<NearbyDevice> devices;
    for (const auto& result : results) {
        auto endpoint = LinkEndpoint::service(result.name, result.type, result.domain);
        auto device = std::find_if(devices.begin(), devices.end(),
                                   [&](const NearbyDevice& d) { return d.endpoint == endpoint; });
        // A service seen on two interfaces becomes one device with two interface entries.
        if (device == devices.end()) {
            devices.push_back({std::move(endpoint), result.name, std::nullopt, {}});
            device = std::prev(devices.end());
        }
        // Once a device has an ID, later results do not replace it.
        if (!device->deviceID && result.id) device->deviceID = Uuid::parse(*result.id);
        device->interfaces.push_back(result.interface);
    }
    // Devices with equal names keep their order of arrival.
    std::stable_sort(devices.begin(), devices.end(),
                     [](const NearbyDevice& a, const NearbyDevice& b) { return a.name < b.name; });
    return devices;
}

LinkBrowser::LinkBrowser(std::string serviceType, std::shared_ptr<BrowseSource> source)
    : serviceType_(std::move(serviceType)), source_(std::move(source)) {}

LinkBrowser::~LinkBrowser() { cancel(); }

void LinkBrowser::start() {
    auto devices = devices_;
    auto watch = source_->watch(serviceType_, [devices](std::vector<BrowseSource::Result> results) {
        devices.yield(nearbyDevices(results));
    });
    std::lock_guard lock(mutex_);
    watch_ = std::move(watch);
}

void LinkBrowser::cancel() {
    std::unique_ptr<BrowseSource::Watch> watch;
    {
        std::lock_guard lock(mutex_);
        watch.swap(watch_);
    }
    // Destroyed outside the lock, and before the stream is finished.
    watch.reset();
    devices_.finish();
}

}  // namespace quillaro
