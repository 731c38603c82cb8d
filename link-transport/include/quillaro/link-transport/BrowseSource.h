#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/link-transport/NearbyDevice.h"
#include "quillaro/link-transport/NetworkInterfaces.h"

namespace quillaro {

// Where a browser's results come from: the system's DNS-SD daemon, or a test's own.
class BrowseSource {
public:
    // One service seen on one interface, with its TXT record's "id" value when it has one.
    struct Result {
        std::string name;
        std::string type;
        std::string domain = "local";
        LinkInterface interface;
        std::optional<std::string> id;
        bool operator==(const Result&) const = default;
    };
    using Changed = std::function<void(std::vector<Result>)>;

    class Watch {
    public:
        virtual ~Watch() = default;
    };

    virtual ~BrowseSource() = default;
    // Calls `changed` with every current result, in the order they were found, each time the set
    // changes; from the source's thread. Dropping the watch stops it. Without a daemon it
    // reports one empty set.
    virtual std::unique_ptr<Watch> watch(const std::string& serviceType, Changed changed) = 0;

    // Avahi, on its own thread "com.tovanely.link.browser".
    static std::shared_ptr<BrowseSource> system();
};

// The devices of a set of results: one per service name (and domain), with the interfaces it was
// seen on in result order, sorted by name with plain byte comparison.
std::vector<NearbyDevice> nearbyDevices(const std::vector<BrowseSource::Result>& results);

}  // namespace quillaro
